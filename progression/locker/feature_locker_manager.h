// The two locks on the rest of the game: ITEM_PLACED opens at the first item placement (the
// player record keeps it) and most of the interface and the daily systems wait for it;
// TREE_LEVEL follows the current tree's level and the world's visitors wait for it. The level
// comes from the configuration in force (TreeLevelToActivateFeatures) once Initialize has run.
#pragma once

#include <memory>

#include "engine/core/event.h"
#include "engine/core/type_registry.h"
#include "foundation/core/abstract_singleton.h"

namespace Orlin::GameData {
class ConfigData;
}

namespace Orlin::GameLogic {

enum class FeatureLockType : int { ITEM_PLACED = 0, TREE_LEVEL = 1 };

class FeatureLockerManager : public Quarn::AbstractSingleton<FeatureLockerManager> {
 public:
  // Raised once in a player's life, at the first item placement.
  engine::Event<> OnItemPlacedFeaturesUnlocked;
  // Raised after every level-up at or above the feature level, once initialised. The world
  // tests the lock at each build instead.
  engine::Event<> OnTreeLevelFeaturesUnlocked;

  // Takes the feature level from the configuration (asked for when it has not arrived yet) and
  // starts announcing level-ups; once only. A configuration without a positive level keeps the
  // built-in one.
  void Initialize();
  bool IsInitialized() const { return isInitialized; }

  bool IsFeatureUnlocked(FeatureLockType type) const;
  // The current tree is at least at treeLevelToUnlockFeatures.
  bool WasUnlockFeatureTreeLevelReached() const;
  // Every placement of an item: the first one marks the player record and unlocks.
  void HandleItemPlacedEvent();
  int TreeLevelToUnlockFeatures() const { return treeLevelToUnlockFeatures; }

 private:
  friend class Quarn::AbstractSingleton<FeatureLockerManager>;
  FeatureLockerManager() = default;
  void TakeConfig(const std::shared_ptr<GameData::ConfigData>& config);
  void HandleTreeLevelUpgradedEvent(int level);

  int treeLevelToUnlockFeatures = 5;
  bool isInitialized = false;
  engine::Subscription levelUps;
};

}  // namespace Orlin::GameLogic

ORLIN_ENUM(Orlin::GameLogic::FeatureLockType, "Orlin.GameLogic.FeatureLocker.FeatureLockType")
