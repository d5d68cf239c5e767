/*
 * Gives the test record classes their reflected names, bases and field lists, so that reflection
 * can reach their members by name.
 */
#include "foundation/serialization/tests/records_fixture.h"

ORLIN_DEFINE_TYPE(RecordsTest::Habitat, engine::NoBase, "RecordsTest.Habitat")
ORLIN_DEFINE_TYPE(RecordsTest::ItemRecord, Quarn::Database::SerializedUnique,
                  "RecordsTest.ItemRecord")
ORLIN_DEFINE_TYPE(RecordsTest::ItemDatabase,
                  Quarn::Database::RuntimeDatabase<RecordsTest::ItemRecord>,
                  "RecordsTest.ItemDatabase")

namespace RecordsTest {

void Habitat::Reflect(engine::ClassBuilder<Habitat>& b) {
  b.Field<&Habitat::name>("name").Field<&Habitat::capacity>("capacity");
}

void ItemRecord::Reflect(engine::ClassBuilder<ItemRecord>& b) {
  // transientCounter is listed as well, but its flag keeps it out of saved data while reflection
  // still knows it.
  b.Field<&ItemRecord::level>("level")
      .Field<&ItemRecord::points>("points")
      .Field<&ItemRecord::title>("title")
      .Field<&ItemRecord::tier>("tier")
      .Field<&ItemRecord::history>("history")
      .Field<&ItemRecord::habitat>("habitat")
      .Field<&ItemRecord::transientCounter>("transientCounter", engine::kNonSerialized);
}

void ItemDatabase::Reflect(engine::ClassBuilder<ItemDatabase>& b) {
  // Lists just the field added here; records belongs to the base class, and FindField on
  // ItemDatabase still finds it.
  b.Field<&ItemDatabase::dataVersion>("dataVersion");
}

}  // namespace RecordsTest
