// Owns one item record per item sort of the game data, saved as "ItemRDB", and brings them up to
// date when the Items table changes version.
#pragma once

#include <memory>
#include <vector>

#include "foundation/core/abstract_singleton.h"
#include "world/items/item_record.h"
#include "world/time/i_savable.h"

namespace Orlin::GameLogic {

class ItemManager : public Quarn::AbstractSingleton<ItemManager>, public ISavable {
 public:
  static constexpr const char* kRecordKey = "ItemRDB";

  ~ItemManager() override;

  // Reads the records, applies a game-data version change and points stored visitors at the
  // animal manager's records (once until Shutdown).
  void Initialize();
  void Shutdown() { isInitialized = false; }
  bool IsInitialized() const { return isInitialized; }
  // ISavable: the records under "ItemRDB" (written, not committed).
  void Save() override;

  // None for None; else the first record of that sort.
  std::shared_ptr<ItemRecord> GetRecordForItemSort(GameData::ItemEnum::ItemSort sort) const;
  const std::shared_ptr<ItemRuntimeDatabase>& ItemRDB() const { return itemRDB; }
  // The records in set order (what the backend mirror reads).
  std::vector<std::shared_ptr<ItemRecord>> Records() const { return itemRDB->ToArray(); }

 private:
  friend class Quarn::AbstractSingleton<ItemManager>;
  ItemManager() = default;
  void OnCreated() override;
  void UpdateData();
  void RepointVisitors();

  bool isInitialized = false;
  std::shared_ptr<ItemRuntimeDatabase> itemRDB = std::make_shared<ItemRuntimeDatabase>();
};

}  // namespace Orlin::GameLogic
