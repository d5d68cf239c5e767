/*
 * Finds notification records by a linear search over the set, and adds one when the search for an
 * id fails. Only the id is registered as a field here; the set registers none of its own.
 */
#include "world/notifications/orlin_notification_record.h"

#include "engine/core/log.h"

ORLIN_DEFINE_TYPE(Orlin::GameLogic::OrlinNotificationRecord, Quarn::Database::SerializedUnique,
                  "Orlin.GameLogic.OrlinNotificationRecord")
ORLIN_DEFINE_TYPE(Orlin::GameLogic::OrlinNotificationRuntimeDatabase,
                  Quarn::Database::RuntimeDatabase<Orlin::GameLogic::OrlinNotificationRecord>,
                  "Orlin.GameLogic.OrlinNotificationRuntimeDatabase")

namespace Orlin::GameLogic {

void OrlinNotificationRecord::Reflect(engine::ClassBuilder<OrlinNotificationRecord>& b) {
  ORLIN_PRIVATE_FIELDS(b, id)
}

void OrlinNotificationRuntimeDatabase::Reflect(
    engine::ClassBuilder<OrlinNotificationRuntimeDatabase>&) {}

// The id must not be -1: the search skips such records, so every call would add another.
std::shared_ptr<OrlinNotificationRecord> OrlinNotificationRuntimeDatabase::LoadOrCreate(int id) {
  std::shared_ptr<OrlinNotificationRecord> record;
  if (TryGetById(id, record)) return record;
  record = std::make_shared<OrlinNotificationRecord>(id);
  Add(record);
  return record;
}

bool OrlinNotificationRuntimeDatabase::TryGetById(
    int id, std::shared_ptr<OrlinNotificationRecord>& record) const {
  for (const auto& candidate : ToArray()) {
    // -1 is the id of a default-constructed record. Testing it first means a search for -1 finds
    // nothing and leaves the output argument untouched.
    if (candidate->Id() == -1) {
      engine::Debug::LogError("OrlinNotificationRuntimeDatabase: a record without an id");
      continue;
    }
    if (candidate->Id() == id) {
      record = candidate;
      return true;
    }
  }
  return false;
}

}  // namespace Orlin::GameLogic
