// The animal, item and tree managers (stand-ins): their records, as far as the user module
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
};

// One manager per record kind; records in their stored order.
template <class Record>
class RecordManager {
 public:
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
  friend class Quarn::AbstractSingleton<TreeManager>;
  TreeManager() = default;
};

}  // namespace Orlin::GameLogic
