#include "progression/progression_seams.h"

#include <algorithm>
#include <utility>

#include "backend/hub/backend_manager.h"
#include "world/managers/progress_managers.h"
#include "world/player/local_player.h"
#include "world/time/orlin_time_manager.h"

namespace Orlin::GameLogic {

bool OfflineScoreDialogue::CanBeShown() const {
  if (isWatchingAd) return false;
  const TreeRecord* tree = TreeManager::Instance().CurrentTree().get();
  if (tree == nullptr || tree->TreeLevel() <= 0) return false;
  auto* hub = Backend::BackendManager::Instance();
  if (hub == nullptr || !hub->GameData().Config()) return false;
  const double away = (OrlinTimeManager::Instance().CurrentTime() -
                       LocalPlayer::Instance().Record()->OfflineBonusStartTime())
                          .TotalSeconds();
  return away > hub->GameData().Config()->SetupData->AwayTimeToTriggerOfflineBonus;
}

}  // namespace Orlin::GameLogic
