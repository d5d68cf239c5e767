// Zen mode's manager as the HUD's zen button reaches it (seam until zen mode itself is built):
// the state zen mode was entered from, and the event raised after every change. Entering and
// leaving (closing and reopening the screen of the state, the HUD's zen layout and gate) come
// with zen mode; until then a state change only changes the state and tells the listeners.
#pragma once

#include "engine/core/event.h"
#include "foundation/core/abstract_singleton.h"

namespace Orlin::GameLogic {

// The screen zen mode was entered from; DISABLED while it is off.
enum class ZenModeState : int {
  DISABLED = 0,
  TREE_VIEW = 1,
  CLOSEUP = 2,
  MOLE = 3,
  MYTHICAL_CLOSEUP = 4
};

class ZenModeManager : public Quarn::AbstractSingleton<ZenModeManager> {
 public:
  // Raised after every state change with whether zen mode is on.
  engine::Event<bool> OnZenModeToggled;

  void SetZenModeState(ZenModeState nextState);
  ZenModeState State() const { return state; }
  bool IsZenModeActive() const { return isZenModeActive; }

 private:
  friend class Quarn::AbstractSingleton<ZenModeManager>;
  ZenModeManager() = default;
  ZenModeState state = ZenModeState::DISABLED;
  bool isZenModeActive = false;
};

}  // namespace Orlin::GameLogic
