/*
 * Registers Data with its saved list of databases and builds the class dictionary from that list
 * once, on the first look-up.
 */
#include "foundation/assets/data.h"

ORLIN_DEFINE_TYPE(Quarn::Database::Data, Quarn::CachedSceneBehaviour, "Quarn.Database.Data")

namespace Quarn::Database {

void Data::Reflect(engine::ClassBuilder<Data>& b) {
  b.Field<&Data::databases_>("databases", engine::kNoFlags, engine::Access::Private);
}

const DatabaseDictionary& Data::Dictionary() {
  if (!dict_) dict_ = BuildDatabaseDictionary(databases_);
  return *dict_;
}

}  // namespace Quarn::Database
