/*
 * Registers the mole record and its database with the type system and holds their shared logic:
 * the one-second countdown of running rewards and two first-match lookups. A tick that ends a
 * reward changes the record first and then reports to the mole manager.
 */
#include "world/mole/mole_record.h"

#include "engine/core/log.h"
#include "world/mole/mole_manager.h"

ORLIN_CLASS(Orlin::GameLogic::MoleRecord, "Orlin.GameLogic.Mole.MoleRecord")
ORLIN_DEFINE_TYPE(Orlin::GameLogic::MoleRuntimeDatabase,
                  Quarn::Database::RuntimeDatabase<Orlin::GameLogic::MoleRecord>,
                  "Orlin.GameLogic.Mole.MoleRuntimeDatabase")

namespace Orlin::GameLogic {

void MoleRecord::Reflect(engine::ClassBuilder<MoleRecord>& b) {
  ORLIN_PRIVATE_FIELDS(b, data, timeUntilNextMoleSpawn, moleIsActiveInWorld, activeMoleBoosters,
                       belongingTreeId)
}

void MoleRuntimeDatabase::Reflect(engine::ClassBuilder<MoleRuntimeDatabase>& b) {
  ORLIN_PRIVATE_FIELDS(b, dataVersion)
}

void MoleRecord::HandleMoleBoosterTick() {
  if (activeMoleBoosters.IsEmpty()) return;
  // Ended ids are collected first and removed in a second loop, so the dictionary does not change
  // while its keys are walked.
  std::vector<int> ended;
  for (const int id : activeMoleBoosters.Keys()) {
    double& left = activeMoleBoosters.At(id);
    left -= 1;
    // A reward started with 60 ends on its 60th tick; one started with 0 drops to -1 and ends on
    // its first.
    if (left <= 0) ended.push_back(id);
  }
  for (const int id : ended) {
    activeMoleBoosters.Remove(id);
    MoleManager::Instance().HandleBoosterDeactivation(id);
  }
}

std::shared_ptr<MoleRecord> MoleRuntimeDatabase::GerRecordForTreeId(int treeId) const {
  return FindFirst(
      [treeId](const std::shared_ptr<MoleRecord>& r) { return r->BelongingTreeId() == treeId; });
}

bool MoleRuntimeDatabase::TryGetByMoleData(const GameData::MoleData& row,
                                           std::shared_ptr<MoleRecord>& record) const {
  // On a miss the out parameter is overwritten too, with null.
  record = FirstWithRow(
      [](const auto& r) { return r.Data(); },
      [&row](const auto& data) { return data.TreeLevel == row.TreeLevel; },
      "There is an Mole inside the Mole runtime database that does not map to an asset.");
  return record != nullptr;
}

}  // namespace Orlin::GameLogic
