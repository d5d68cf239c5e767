// The persistent state of the mole of one tree: the game-data row of the tree level it was last
// set up for, the seconds until it shows again, whether it is shown, and the running rewards
// (reward ID to seconds left); and the set of mole records saved under "MoleRDB".
//
// The seconds count down on the mole manager's one-second tick only, so a countdown and a
// running reward stand still while the game is closed.
#pragma once

#include <limits>
#include <memory>

#include "backend/gamedata/booster_data.h"
#include "engine/core/type_registry.h"
#include "engine/runtime/ordered_dictionary.h"
#include "foundation/serialization/runtime_database.h"
#include "foundation/serialization/serialized_unique.h"

namespace Orlin::GameLogic {

class MoleRecord : public Quarn::Database::SerializedUnique {
 public:
  ORLIN_REFLECT(MoleRecord);

  using ActiveBoosters = engine::OrderedDictionary<int, double>;
  // The countdown while the mole is shown.
  static constexpr double kShownCountdown = std::numeric_limits<double>::max();

  // Every field at its zero value (the form a stream reads into).
  MoleRecord() = default;
  // A new mole of the tree: hidden, one second to its first appearance, nothing running.
  explicit MoleRecord(int treeId) : timeUntilNextMoleSpawn(1), belongingTreeId(treeId) {}

  const std::shared_ptr<GameData::MoleData>& Data() const { return data; }
  void UpdateData(std::shared_ptr<GameData::MoleData> row) { data = std::move(row); }
  bool MoleIsActiveInWorld() const { return moleIsActiveInWorld; }
  void SetMoleIsActiveInWorld(bool active) { moleIsActiveInWorld = active; }
  double TimeUntilNextMoleSpawn() const { return timeUntilNextMoleSpawn; }
  void SetTimeUntilNextMoleSpawn(double seconds) { timeUntilNextMoleSpawn = seconds; }
  ActiveBoosters& GetActiveMoleBoosters() { return activeMoleBoosters; }
  const ActiveBoosters& GetActiveMoleBoosters() const { return activeMoleBoosters; }
  int BelongingTreeId() const { return belongingTreeId; }

  // One second of every running reward; the ones that reach 0 end (in the order of the
  // dictionary) and the manager is told of each.
  void HandleMoleBoosterTick();

  // Equal when the GUIDs are equal.
  bool operator==(const MoleRecord& other) const { return Guid() == other.Guid(); }

 private:
  std::shared_ptr<GameData::MoleData> data;
  double timeUntilNextMoleSpawn = 0;
  bool moleIsActiveInWorld = false;
  ActiveBoosters activeMoleBoosters;
  int belongingTreeId = 0;
};

class MoleRuntimeDatabase : public Quarn::Database::RuntimeDatabase<MoleRecord> {
 public:
  ORLIN_REFLECT(MoleRuntimeDatabase);

  int DataVersion() const { return dataVersion; }
  // Only raises the version.
  void SetDataVersion(int version) {
    if (version > dataVersion) dataVersion = version;
  }
  // The first record of the tree; none when there is none.
  std::shared_ptr<MoleRecord> GerRecordForTreeId(int treeId) const;
  // The first record whose row is for the same tree level; records without a row are logged
  // and skipped.
  bool TryGetByMoleData(const GameData::MoleData& row, std::shared_ptr<MoleRecord>& record) const;

 private:
  int dataVersion = -1;
};

}  // namespace Orlin::GameLogic

ORLIN_DECLARE_TYPE(Orlin::GameLogic::MoleRecord)
ORLIN_DECLARE_TYPE(Orlin::GameLogic::MoleRuntimeDatabase)
