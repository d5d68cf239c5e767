#include "foundation/serialization/serialized_unique.h"

#include "engine/runtime/guid.h"

ORLIN_DEFINE_TYPE(Quarn::Database::SerializedUnique, engine::NoBase,
                  "Quarn.Database.SerializedUnique")

namespace Quarn::Database {

// A record rebuilt from a stream gets its stored identity right after: no new one is made.
SerializedUnique::SerializedUnique() {
  if (!engine::ClassInfo::BuildingBlank()) guid = engine::Guid::NewGuid().ToString();
}

void SerializedUnique::Reflect(engine::ClassBuilder<SerializedUnique>& b) {
  b.Private<&SerializedUnique::guid>("guid");
}

}  // namespace Quarn::Database
