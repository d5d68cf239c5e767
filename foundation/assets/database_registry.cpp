/*
 * Turns a list of databases into a dictionary keyed by class, skipping unset entries and entering
 * a database once for each class it serves.
 */
#include "foundation/assets/database_registry.h"

namespace Quarn::Database {

DatabaseDictionary BuildDatabaseDictionary(
    const std::vector<std::shared_ptr<AbstractObjectDatabase>>& databases) {
  DatabaseDictionary dictionary;
  for (const auto& database : databases) {
    if (!database) continue;
    for (const engine::ClassInfo* cls : database->ObjectTypes()) dictionary[cls] = database;
  }
  return dictionary;
}

}  // namespace Quarn::Database
