// The persistent state of one socket place on a tree (its game-data row and the item standing in
// it) and the set of a tree's socket records, saved with the tree records.
#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "backend/gamedata/item_data.h"
#include "engine/core/event.h"
#include "engine/core/type_registry.h"
#include "foundation/events/reset_event.h"
#include "foundation/serialization/runtime_database.h"
#include "foundation/serialization/serialized_unique.h"

namespace Orlin::GameLogic {

class ItemRecord;

class SocketRecord : public Quarn::Database::SerializedUnique {
 public:
  ORLIN_REFLECT(SocketRecord);
  using ItemSort = GameData::ItemEnum::ItemSort;

  static inline Quarn::ResetEvent<SocketRecord*, ItemRecord*> OnItemAddedToSocket;
  static inline Quarn::ResetEvent<SocketRecord*> OnCurrentItemRemoved;

  // Per record, not saved: the socket's controller attaches to them.
  engine::Event<> OnBoosterAutoCollect;
  engine::Event<> OnConsumableActivated;
  engine::Event<> OnConsumableExpired;

  SocketRecord() = default;
  explicit SocketRecord(std::shared_ptr<GameData::SocketData> row) : settings(std::move(row)) {}

  const std::shared_ptr<GameData::SocketData>& Settings() const { return settings; }
  // The game-data update replaces the row with the one of the same name.
  void UpdateSettings(std::shared_ptr<GameData::SocketData> row) { settings = std::move(row); }
  const std::shared_ptr<ItemRecord>& CurrentItem() const { return currentItem; }
  // No side effects (the tree manager re-points loaded sockets with it).
  void SetCurrentItem(std::shared_ptr<ItemRecord> item) { currentItem = std::move(item); }

  // Places the item (taking out the one held, and taking it out of the socket it stands in).
  void AddItemToSocket(const std::shared_ptr<ItemRecord>& item);
  // Pays the store out, stops the consumable, ends the visit and empties the socket.
  void RemoveCurrentItem();
  // The sorts of the last group whose tree level is reached; null when none is.
  const std::vector<ItemSort>* GetCurrentlyAllowedItemSorts() const;
  // Every group's item records in order, each once.
  void GetRecordsForAllAllowedItems(std::vector<std::shared_ptr<ItemRecord>>& list) const;
  // The records unlocked at `treeLevel` (in order, each once) and the locked ones with the tree
  // level that unlocks them; either may be null.
  void GetItemRecordsForTreeLevel(
      int treeLevel, std::vector<std::shared_ptr<ItemRecord>>* unlockedItemRecords,
      std::map<std::shared_ptr<ItemRecord>, int>* lockedItemRecords) const;
  std::string GetLocalizedName() const;

  // Equal when both have the same GUID and rows with the same ID.
  bool operator==(const SocketRecord& other) const;

 private:
  std::shared_ptr<GameData::SocketData> settings;
  std::shared_ptr<ItemRecord> currentItem;
};

class SocketRuntimeDatabase : public Quarn::Database::RuntimeDatabase<SocketRecord> {
 public:
  ORLIN_REFLECT(SocketRuntimeDatabase);

  int DataVersion() const { return dataVersion; }
  // Only ever raises the stored version.
  void SetDataVersion(int version) {
    if (version > dataVersion) dataVersion = version;
  }

  // The record of the row's socket name, or a new one added to the set.
  std::shared_ptr<SocketRecord> LoadOrCreate(const std::shared_ptr<GameData::SocketData>& row);
  // The first record (set order) whose row has the row's name; records without a row are
  // skipped with an error in the log.
  bool TryGetBySocketSettings(const GameData::SocketData& row,
                              std::shared_ptr<SocketRecord>& record) const;

 private:
  int dataVersion = -1;
};

}  // namespace Orlin::GameLogic

ORLIN_DECLARE_TYPE(Orlin::GameLogic::SocketRecord)
ORLIN_DECLARE_TYPE(Orlin::GameLogic::SocketRuntimeDatabase)
