// What the world asks of the menus: whether a menu transition is pending and whether input is
// blocked (a level-up blocks it until the rebuilt tree gives it back). The gate keeps its own
// state; blocking input also switches the menu manager's full-screen blocker when the scene has
// a manager, so that taps on the menus stop too.
#pragma once

namespace Orlin::GameLogic::WorldInputGate {

bool IsPendingTransition();
// Only read while the scene has no menu manager.
void SetPendingTransition(bool pending);
bool IsInputBlocked();
// Also blocks or frees the menu manager's input (its full-screen blocker).
void SetInputBlocked(bool blocked);

}  // namespace Orlin::GameLogic::WorldInputGate
