// The record of one scheduled local notification id, and the set of them saved under
// "NotificationRDB".
#pragma once

#include <memory>

#include "engine/core/type_registry.h"
#include "foundation/serialization/runtime_database.h"
#include "foundation/serialization/serialized_unique.h"

namespace Orlin::GameLogic {

class OrlinNotificationRecord : public Quarn::Database::SerializedUnique {
 public:
  ORLIN_REFLECT(OrlinNotificationRecord);

  OrlinNotificationRecord() = default;
  explicit OrlinNotificationRecord(int notificationId) : id(notificationId) {}

  int Id() const { return id; }
  // Equal when both have the same GUID and the same id.
  bool operator==(const OrlinNotificationRecord& other) const {
    return !Guid().empty() && Guid() == other.Guid() && id == other.id;
  }

 private:
  int id = -1;
};

class OrlinNotificationRuntimeDatabase
    : public Quarn::Database::RuntimeDatabase<OrlinNotificationRecord> {
 public:
  ORLIN_REFLECT(OrlinNotificationRuntimeDatabase);

  // The record of the id, or a new one added to the set.
  std::shared_ptr<OrlinNotificationRecord> LoadOrCreate(int id);
  // The first record (set order) with the id; records without an id (-1) are skipped with an
  // error in the log.
  bool TryGetById(int id, std::shared_ptr<OrlinNotificationRecord>& record) const;
};

}  // namespace Orlin::GameLogic

ORLIN_DECLARE_TYPE(Orlin::GameLogic::OrlinNotificationRecord)
ORLIN_DECLARE_TYPE(Orlin::GameLogic::OrlinNotificationRuntimeDatabase)
