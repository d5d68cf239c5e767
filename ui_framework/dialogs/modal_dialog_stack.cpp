/*
 * Keeps the open dialogs as raw pointers in one process-wide vector, the last shown at the back.
 * It owns none of them, so a dialog must be removed before it is destroyed.
 */
#include "ui_framework/dialogs/modal_dialog_stack.h"

#include <algorithm>
#include <vector>

#include "engine/core/engine.h"
#include "engine/core/time.h"

namespace Quarn {

namespace {
struct StackState {
  std::vector<IModalDialog*> open;
  long long claimedFrame = -1;
};

StackState& State() {
  static StackState* state = [] {
    auto* s = new StackState();
    engine::Engine::AddResetHook([s] { *s = StackState(); });
    return s;
  }();
  return *state;
}
}  // namespace

void ModalDialogStack::Push(IModalDialog* dialog) {
  // Removing first avoids duplicates: pushing A onto [A, B] gives [B, A].
  Remove(dialog);
  State().open.push_back(dialog);
}

void ModalDialogStack::Remove(IModalDialog* dialog) {
  auto& open = State().open;
  open.erase(std::remove(open.begin(), open.end(), dialog), open.end());
}

IModalDialog* ModalDialogStack::Top() {
  return State().open.empty() ? nullptr : State().open.back();
}

bool ModalDialogStack::ClaimBackKey(IModalDialog* dialog) {
  const long long frame = static_cast<long long>(engine::Time::FrameCount());
  // With [A, B] open, B claims frame 100 and closes; A is now on top, but its claim in frame 100
  // fails.
  if (State().claimedFrame == frame || Top() != dialog) return false;
  State().claimedFrame = frame;
  return true;
}

}  // namespace Quarn
