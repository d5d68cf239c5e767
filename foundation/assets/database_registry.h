// The class-to-database dictionary that Data and RuntimeDatabaseManager build from their lists,
// and the typed look-ups on it that both offer.
#pragma once

#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "foundation/assets/object_database.h"

namespace Quarn::Database {

using DatabaseDictionary =
    std::unordered_map<const engine::ClassInfo*, std::shared_ptr<AbstractObjectDatabase>>;

// Each set database in list order, under each class it serves; a later database serving the
// same class replaces an earlier one.
DatabaseDictionary BuildDatabaseDictionary(
    const std::vector<std::shared_ptr<AbstractObjectDatabase>>& databases);

namespace detail {

inline std::shared_ptr<AbstractObjectDatabase> Find(const DatabaseDictionary& dictionary,
                                                    const engine::ClassInfo& cls) {
  auto it = dictionary.find(&cls);
  return it == dictionary.end() ? nullptr : it->second;
}

// The database's asset of that id taken as a T; false and none otherwise.
template <class T>
bool TryGetTyped(IObjectDatabase* database, const std::string& id, std::shared_ptr<T>& asset) {
  asset = nullptr;
  IdAssetPtr found;
  if (!database || !database->TryGetAsset(id, found)) return false;
  asset = std::dynamic_pointer_cast<T>(found);
  return asset != nullptr;
}

template <class T>
std::shared_ptr<T> TypedAt(IObjectDatabase* database, int index) {
  return database ? std::dynamic_pointer_cast<T>(database->GetAssetAt(index)) : nullptr;
}

}  // namespace detail
}  // namespace Quarn::Database
