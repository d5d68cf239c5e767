#include "world/scene/world_input_gate.h"

#include "engine/core/engine.h"
#include "ui_framework/menus/menu_manager.h"

namespace Orlin::GameLogic::WorldInputGate {

namespace {
struct Gate {
  bool pendingTransition = false;
  bool inputBlocked = false;
};
Gate& State() {
  static Gate gate;
  static const bool hooked = [] {
    engine::Engine::AddResetHook([] { gate = Gate{}; });
    return true;
  }();
  (void)hooked;
  return gate;
}
}  // namespace

bool IsPendingTransition() {
  return State().pendingTransition;
}
void SetPendingTransition(bool pending) {
  State().pendingTransition = pending;
}
bool IsInputBlocked() {
  return State().inputBlocked;
}
void SetInputBlocked(bool blocked) {
  State().inputBlocked = blocked;
  // The manager's full-screen blocker swallows the taps on the menus and the HUD as well.
  if (Quarn::MenuManager* menus = Quarn::MenuManager::Instance()) menus->SetInputBlocked(blocked);
}

}  // namespace Orlin::GameLogic::WorldInputGate
