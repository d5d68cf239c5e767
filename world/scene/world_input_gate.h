// What the world's taps ask of the menus before the menu manager is built: whether a menu
// transition is pending and whether input is blocked (a level-up blocks it until the rebuilt
// tree gives it back). Replaced by the menu manager's own state when it lands.
#pragma once

namespace Orlin::GameLogic::WorldInputGate {

bool IsPendingTransition();
void SetPendingTransition(bool pending);
bool IsInputBlocked();
void SetInputBlocked(bool blocked);

}  // namespace Orlin::GameLogic::WorldInputGate
