/*
 * Answers whether a feature lock is open and announces when it opens. The item lock reads a flag
 * in the player record, while the level lock compares the current tree with
 * treeLevelToUnlockFeatures on each query. Initialize may get the configuration at once or through
 * a callback; both ways end in TakeConfig, which sets the level before subscribing to level-ups.
 */
#include "progression/locker/feature_locker_manager.h"

#include "backend/gamedata/config_data.h"
#include "engine/core/log.h"
#include "progression/claim_results.h"
#include "world/player/local_player.h"
#include "world/trees/tree_manager.h"
#include "world/trees/tree_record.h"

namespace Orlin::GameLogic {

// Without a player record the item lock counts as closed.
bool FeatureLockerManager::IsFeatureUnlocked(FeatureLockType type) const {
  if (type == FeatureLockType::TREE_LEVEL) return WasUnlockFeatureTreeLevelReached();
  const auto& record = LocalPlayer::Instance().Record();
  return record && record->WasAnyItemEverPlaced();
}

bool FeatureLockerManager::WasUnlockFeatureTreeLevelReached() const {
  const auto& tree = TreeManager::Instance().CurrentTree();
  return tree && tree->TreeLevel() >= treeLevelToUnlockFeatures;
}

void FeatureLockerManager::Initialize() {
  if (isInitialized) return;
  GameData::IGameDataModule* gameData = CurrentGameData();
  // isInitialized stays false here, so a later call can try again.
  if (!gameData) return;
  if (gameData->Config()) {
    TakeConfig(gameData->Config());
    return;
  }
  // The callback may come after an engine reset replaced this manager: it asks for the current one.
  gameData->GetConfigData([](std::shared_ptr<GameData::ConfigData> config) {
    if (config) Instance().TakeConfig(config);
  });
}

void FeatureLockerManager::TakeConfig(const std::shared_ptr<GameData::ConfigData>& config) {
  // Several Initialize calls before the configuration arrives can each leave a callback; the first
  // one wins and the rest stop here.
  if (isInitialized || !config) return;
  // Missing setup data counts as 0: a value of 8 replaces the built-in 5, while 0 or less keeps
  // it.
  const int level = config->SetupData ? config->SetupData->TreeLevelToActivateFeatures : 0;
  if (level > 0)
    treeLevelToUnlockFeatures = level;
  else
    engine::Debug::LogWarning("FeatureLockerManager: TreeLevelToActivateFeatures " +
                              std::to_string(level) + " is no tree level; the features open at " +
                              std::to_string(treeLevelToUnlockFeatures));
  isInitialized = true;
  levelUps = TreeRecord::OnTreeLevelUpgraded.Subscribe(
      this, &FeatureLockerManager::HandleTreeLevelUpgradedEvent);
}

void FeatureLockerManager::HandleTreeLevelUpgradedEvent(int level) {
  // With a level of 5, reaching 5, 6 and 7 raises the event three times, so listeners must cope
  // with repeats.
  if (level >= treeLevelToUnlockFeatures) OnTreeLevelFeaturesUnlocked.Invoke();
}

void FeatureLockerManager::HandleItemPlacedEvent() {
  const auto& record = LocalPlayer::Instance().Record();
  if (!record || record->WasAnyItemEverPlaced()) return;
  // Marked before the event, so listeners that query the lock find it open and a nested placement
  // doesn't raise the event again.
  record->SetWasAnyItemEverPlaced(true);
  OnItemPlacedFeaturesUnlocked.Invoke();
}

}  // namespace Orlin::GameLogic
