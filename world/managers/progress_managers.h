// The animal, item, tree and booster managers (stand-ins): their records, as far as the user module
// mirrors them to the backend. The world's own managers, with their runtime databases, replace
// them.
#pragma once

#include <memory>
#include <vector>

#include "backend/gamedata/animal_data.h"
#include "backend/gamedata/item_data.h"
#include "backend/gamedata/tree_data.h"
#include "foundation/core/abstract_singleton.h"

namespace Orlin::GameLogic {

struct AnimalRecord {
  GameData::AnimalEnum::AnimalCaptureStatus captureStatus =
      GameData::AnimalEnum::AnimalCaptureStatus::Unseen;
  int animalLevel = 0;
  std::shared_ptr<GameData::AnimalData> settings;
};

struct ItemRecord {
  bool isBought = false;
  int itemLevel = 0;
  std::shared_ptr<GameData::ItemData> settings;
};

struct TreeRecord {
  int treeLevel = 0;  // 0 before the seed is planted
  std::shared_ptr<GameData::TreeData> settings;

  // The tree's step of its current level; null when the row has none.
  const GameData::UpdateSteps* GetCurrentTreeData() const {
    if (!settings) return nullptr;
    for (const auto& step : settings->TreeUpdateSteps)
      if (step.Level == treeLevel) return &step;
    return nullptr;
  }
  // The catch-up of water and item stores after time away (counted until the tree is built).
  void CheckOfflineWaterLevel() { ++offlineWaterChecks; }
  void CheckSpawnItemsOfflineCapacity() { ++offlineCapacityChecks; }
  int offlineWaterChecks = 0;
  int offlineCapacityChecks = 0;
};

// One manager per record kind; records in their stored order.
template <class Record>
class RecordManager {
 public:
  void Initialize() { ++initializeCalls; }
  void Shutdown() { ++shutdownCalls; }
  void ShutDown() { Shutdown(); }
  int initializeCalls = 0;
  int shutdownCalls = 0;

  std::vector<std::shared_ptr<Record>>& Records() { return records_; }
  const std::vector<std::shared_ptr<Record>>& Records() const { return records_; }

 private:
  std::vector<std::shared_ptr<Record>> records_;
};

class AnimalManager : public Quarn::AbstractSingleton<AnimalManager>,
                      public RecordManager<AnimalRecord> {
  friend class Quarn::AbstractSingleton<AnimalManager>;
  AnimalManager() = default;
};

class ItemManager : public Quarn::AbstractSingleton<ItemManager>, public RecordManager<ItemRecord> {
  friend class Quarn::AbstractSingleton<ItemManager>;
  ItemManager() = default;
};

class TreeManager : public Quarn::AbstractSingleton<TreeManager>, public RecordManager<TreeRecord> {
 public:
  // The tree being grown: the first record; null before there is one.
  TreeRecord* CurrentTree() { return Records().empty() ? nullptr : Records().front().get(); }

 private:
  friend class Quarn::AbstractSingleton<TreeManager>;
  TreeManager() = default;
};

// Boosters (stand-in): only the start-up and shut-down calls.
struct BoosterRecord {};
class BoosterManager : public Quarn::AbstractSingleton<BoosterManager>,
                       public RecordManager<BoosterRecord> {
  friend class Quarn::AbstractSingleton<BoosterManager>;
  BoosterManager() = default;
};

}  // namespace Orlin::GameLogic
