// What the world asks of the menus: whether a menu transition is pending and whether input is
// blocked (a level-up blocks it until the rebuilt tree gives it back). Follows the menu
// manager when the scene has one; without one (headless tools, tests) it keeps its own state.
#pragma once

namespace Orlin::GameLogic::WorldInputGate {

bool IsPendingTransition();
// Only read while the scene has no menu manager.
void SetPendingTransition(bool pending);
bool IsInputBlocked();
// Also blocks or frees the menu manager's input.
void SetInputBlocked(bool blocked);

}  // namespace Orlin::GameLogic::WorldInputGate
