// The animal and item managers (stand-ins): their records, as far as the user module
// mirrors them to the backend. The world's own managers, with their runtime databases, replace
// them.
#pragma once

#include <memory>
#include <vector>

#include "backend/gamedata/animal_data.h"
#include "backend/gamedata/item_data.h"
#include "backend/gamedata/tree_data.h"
#include "foundation/core/abstract_singleton.h"
#include "world/trees/tree_manager.h"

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

}  // namespace Orlin::GameLogic
