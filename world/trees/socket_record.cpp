#include "world/trees/socket_record.h"

#include "engine/core/log.h"

ORLIN_DEFINE_TYPE(Orlin::GameLogic::SocketRecord, Quarn::Database::SerializedUnique,
                  "Orlin.GameLogic.Sockets.SocketRecord")
ORLIN_DEFINE_TYPE(Orlin::GameLogic::SocketRuntimeDatabase,
                  Quarn::Database::RuntimeDatabase<Orlin::GameLogic::SocketRecord>,
                  "Orlin.GameLogic.Sockets.SocketRuntimeDatabase")

namespace Orlin::GameLogic {

void SocketRecord::Reflect(engine::ClassBuilder<SocketRecord>& b) {
  ORLIN_PRIVATE_FIELDS(b, settings)
  b.NotSaved<&SocketRecord::currentItem>("currentItem");
}

bool SocketRecord::operator==(const SocketRecord& other) const {
  if (Guid() != other.Guid()) return false;
  if (!settings || !other.settings) return !settings && !other.settings;
  return settings->ID == other.settings->ID;
}

void SocketRuntimeDatabase::Reflect(engine::ClassBuilder<SocketRuntimeDatabase>& b){
    ORLIN_PRIVATE_FIELDS(b, dataVersion)}

std::shared_ptr<SocketRecord> SocketRuntimeDatabase::LoadOrCreate(
    const std::shared_ptr<GameData::SocketData>& row) {
  std::shared_ptr<SocketRecord> record;
  if (row && TryGetBySocketSettings(*row, record)) return record;
  record = std::make_shared<SocketRecord>(row);
  Add(record);
  return record;
}

bool SocketRuntimeDatabase::TryGetBySocketSettings(const GameData::SocketData& row,
                                                   std::shared_ptr<SocketRecord>& record) const {
  record.reset();
  for (const auto& candidate : ToArray()) {
    if (!candidate->Settings()) {
      engine::Debug::LogError(
          "There is an Socket inside the Socket runtime database that does not map to an asset.");
      continue;
    }
    if (candidate->Settings()->Name == row.Name) {
      record = candidate;
      return true;
    }
  }
  return false;
}

}  // namespace Orlin::GameLogic
