// Record classes shared by the record, serializer and settings tests.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/core/type_registry.h"
#include "foundation/serialization/runtime_database.h"
#include "foundation/serialization/serialized_unique.h"

namespace RecordsTest {

enum class Tier : int { Common = 1, Rare = 5, Epic = 20 };

// A plain object that records refer to (shared between records in the tests).
class Habitat {
 public:
  ORLIN_REFLECT(Habitat);
  std::string name;
  int capacity = 0;
};

class ItemRecord : public Quarn::Database::SerializedUnique {
 public:
  ORLIN_REFLECT(ItemRecord);
  int level = 0;
  double points = 0;
  std::string title;
  Tier tier = Tier::Common;
  std::vector<int> history;
  std::shared_ptr<Habitat> habitat;
  int transientCounter = 0;  // not saved
};

class ItemDatabase : public Quarn::Database::RuntimeDatabase<ItemRecord> {
 public:
  ORLIN_REFLECT(ItemDatabase);
  int dataVersion = -1;
  // The saved dictionary, for checks on the stream.
  const Dictionary& Records() const { return records; }
};

}  // namespace RecordsTest

ORLIN_ENUM(RecordsTest::Tier, "RecordsTest.Tier")
ORLIN_DECLARE_TYPE(RecordsTest::Habitat)
ORLIN_DECLARE_TYPE(RecordsTest::ItemRecord)
ORLIN_DECLARE_TYPE(RecordsTest::ItemDatabase)
