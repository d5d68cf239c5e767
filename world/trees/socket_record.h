// The persistent state of one socket place on a tree (its game-data row and the item standing in
// it) and the set of a tree's socket records, saved with the tree records.
#pragma once

#include <memory>
#include <string>

#include "backend/gamedata/item_data.h"
#include "engine/core/event.h"
#include "engine/core/type_registry.h"
#include "foundation/events/reset_event.h"
#include "foundation/serialization/runtime_database.h"
#include "foundation/serialization/serialized_unique.h"

namespace Orlin::GameLogic {

struct ItemRecord;

class SocketRecord : public Quarn::Database::SerializedUnique {
 public:
  ORLIN_REFLECT(SocketRecord);

  static inline Quarn::ResetEvent<SocketRecord*, ItemRecord*> OnItemAddedToSocket;
  static inline Quarn::ResetEvent<SocketRecord*> OnCurrentItemRemoved;

  SocketRecord() = default;
  explicit SocketRecord(std::shared_ptr<GameData::SocketData> row) : settings(std::move(row)) {}

  const std::shared_ptr<GameData::SocketData>& Settings() const { return settings; }
  // The game-data update replaces the row with the one of the same name.
  void UpdateSettings(std::shared_ptr<GameData::SocketData> row) { settings = std::move(row); }
  const std::shared_ptr<ItemRecord>& CurrentItem() const { return currentItem; }
  void SetCurrentItem(std::shared_ptr<ItemRecord> item) { currentItem = std::move(item); }

  // Equal when both have the same GUID and rows with the same ID.
  bool operator==(const SocketRecord& other) const;

 private:
  std::shared_ptr<GameData::SocketData> settings;
  // Not saved until the item records are: the item manager's stand-in has no identity.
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
