// The two locks on the rest of the game: ITEM_PLACED opens at the first item placement (the
// player record keeps it) and most of the interface and the daily systems wait for it;
// TREE_LEVEL follows the current tree's level and the world's visitors wait for it.
#pragma once

#include "engine/core/event.h"
#include "engine/core/type_registry.h"
#include "foundation/core/abstract_singleton.h"

namespace Orlin::GameLogic {

enum class FeatureLockType : int { ITEM_PLACED = 0, TREE_LEVEL = 1 };

class FeatureLockerManager : public Quarn::AbstractSingleton<FeatureLockerManager> {
 public:
  // Raised once in a player's life, at the first item placement.
  engine::Event<> OnItemPlacedFeaturesUnlocked;
  // Declared for listeners of the tree-level lock; the game tests the lock at each world build
  // instead, so nothing raises it.
  engine::Event<> OnTreeLevelFeaturesUnlocked;

  bool IsFeatureUnlocked(FeatureLockType type) const;
  // The current tree is at least at treeLevelToUnlockFeatures.
  bool WasUnlockFeatureTreeLevelReached() const;
  // Every placement of an item: the first one marks the player record and unlocks.
  void HandleItemPlacedEvent();
  int TreeLevelToUnlockFeatures() const { return treeLevelToUnlockFeatures; }

 private:
  friend class Quarn::AbstractSingleton<FeatureLockerManager>;
  FeatureLockerManager() = default;

  int treeLevelToUnlockFeatures = 5;
};

}  // namespace Orlin::GameLogic

ORLIN_ENUM(Orlin::GameLogic::FeatureLockType, "Orlin.GameLogic.FeatureLocker.FeatureLockType")
