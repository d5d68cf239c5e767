#include "world/zen/zen_mode_manager.h"

namespace Orlin::GameLogic {

void ZenModeManager::SetZenModeState(ZenModeState nextState) {
  isZenModeActive = nextState != ZenModeState::DISABLED;
  state = nextState;
  OnZenModeToggled.Invoke(isZenModeActive);
}

}  // namespace Orlin::GameLogic
