#include "progression/locker/feature_locker_manager.h"

#include "world/player/local_player.h"
#include "world/trees/tree_manager.h"

namespace Orlin::GameLogic {

bool FeatureLockerManager::IsFeatureUnlocked(FeatureLockType type) const {
  if (type == FeatureLockType::TREE_LEVEL) return WasUnlockFeatureTreeLevelReached();
  const auto& record = LocalPlayer::Instance().Record();
  return record && record->WasAnyItemEverPlaced();
}

bool FeatureLockerManager::WasUnlockFeatureTreeLevelReached() const {
  const auto& tree = TreeManager::Instance().CurrentTree();
  return tree && tree->TreeLevel() >= treeLevelToUnlockFeatures;
}

void FeatureLockerManager::HandleItemPlacedEvent() {
  const auto& record = LocalPlayer::Instance().Record();
  if (!record || record->WasAnyItemEverPlaced()) return;
  record->SetWasAnyItemEverPlaced(true);
  OnItemPlacedFeaturesUnlocked.Invoke();
}

}  // namespace Orlin::GameLogic
