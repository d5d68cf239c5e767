#include "progression/progression_seams.h"

#include <algorithm>
#include <utility>

#include "backend/hub/backend_manager.h"
#include "world/managers/progress_managers.h"
#include "world/player/local_player.h"
#include "world/time/orlin_time_manager.h"

namespace Orlin::GameLogic {

void NotifierManager::RegisterNotifier(std::string notifierClass, std::string targetId,
                                       GameData::AnimalEnum::AnimalType animalType, int itemType) {
  for (const Registration& r : registrations_)
    if (r.notifierClass == notifierClass && r.targetId == targetId) return;
  registrations_.push_back({notifierClass, std::move(targetId), animalType, itemType});
  NotifierRegistered.Invoke(notifierClass);
}

void NotifierManager::ReleaseNotifier(const std::string& notifierClass,
                                      const std::string& targetId) {
  auto found = std::find_if(registrations_.begin(), registrations_.end(), [&](const auto& r) {
    return r.notifierClass == notifierClass && r.targetId == targetId;
  });
  if (found == registrations_.end()) return;
  registrations_.erase(found);
  NotifierReleased.Invoke(notifierClass);
}

bool NotifierManager::HasNotifiersOfType(const std::string& notifierClass) const {
  return std::any_of(registrations_.begin(), registrations_.end(),
                     [&](const auto& r) { return r.notifierClass == notifierClass; });
}

bool NotifierManager::HasSpecificAnimalNotfier(GameData::AnimalEnum::AnimalType animalType,
                                               const std::string& targetId) const {
  return std::any_of(registrations_.begin(), registrations_.end(), [&](const auto& r) {
    return r.notifierClass == "AnimalNotifier" && r.animalType == animalType &&
           r.targetId == targetId;
  });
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

void FeatureLockerManager::HandleItemPlacedEvent() {
  const auto& record = LocalPlayer::Instance().Record();
  if (!record || record->WasAnyItemEverPlaced()) return;
  record->SetWasAnyItemEverPlaced(true);
  OnItemPlacedFeaturesUnlocked.Invoke();
}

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
