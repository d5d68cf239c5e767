#include "progression/progression_seams.h"

#include <utility>

#include "backend/hub/backend_manager.h"
#include "world/managers/progress_managers.h"
#include "world/player/local_player.h"
#include "world/time/orlin_time_manager.h"

namespace Orlin::GameLogic {

void NotifierManager::RegisterNotifier(std::string notifierClass, std::string targetId,
                                       GameData::AnimalEnum::AnimalType animalType, int itemType) {
  registrations_.push_back({std::move(notifierClass), std::move(targetId), animalType, itemType});
}

void AchievementManager::Track(GameData::AchievementType type, int, double amount) {
  if (type == GameData::AchievementType::Collect) trackedCollect += amount;
}

void AchievementManager::TrackLevel(GameData::AchievementType, int, int) {}

void TaskManager::ProgressTask(GameData::TaskEnum::TaskType type, double amount) {
  if (type == GameData::TaskEnum::TaskType::CollectEP) progressedCollectEP += amount;
}

bool FeatureLockerManager::IsFeatureUnlocked(FeatureLockType type) const {
  if (type == FeatureLockType::ITEM_PLACED)
    return LocalPlayer::Instance().Record()->WasAnyItemEverPlaced();
  return false;
}

bool OfflineScoreDialogue::CanBeShown() const {
  if (isWatchingAd) return false;
  const TreeRecord* tree = TreeManager::Instance().CurrentTree();
  if (tree == nullptr || tree->treeLevel <= 0) return false;
  auto* hub = Backend::BackendManager::Instance();
  if (hub == nullptr || !hub->GameData().Config()) return false;
  const double away = (OrlinTimeManager::Instance().CurrentTime() -
                       LocalPlayer::Instance().Record()->OfflineBonusStartTime())
                          .TotalSeconds();
  return away > hub->GameData().Config()->SetupData->AwayTimeToTriggerOfflineBonus;
}

}  // namespace Orlin::GameLogic
