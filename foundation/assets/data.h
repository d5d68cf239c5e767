// Data: the scene's registry of object databases, a scene-script singleton whose list of
// databases comes with the scene data. Its static look-ups go to the registered instance; with
// none in the scene they find nothing (false, 0 or none).
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "foundation/assets/database_registry.h"
#include "foundation/core/scene_behaviour_singleton.h"

namespace Quarn::Database {

class Data : public SceneBehaviourSingleton<Data> {
 public:
  // The database registered for T when it is an AbstractGenericObjectDatabase<T>.
  template <class T>
  static bool TryGetDatabase(std::shared_ptr<AbstractGenericObjectDatabase<T>>& database) {
    database = std::dynamic_pointer_cast<AbstractGenericObjectDatabase<T>>(Lookup<T>());
    return database != nullptr;
  }
  template <class T>
  static bool TryGetAsset(const std::string& id, std::shared_ptr<T>& asset) {
    std::shared_ptr<AbstractGenericObjectDatabase<T>> database;
    TryGetDatabase(database);
    return detail::TryGetTyped(database.get(), id, asset);
  }
  template <class T>
  static int GetAssetCount() {
    std::shared_ptr<AbstractGenericObjectDatabase<T>> database;
    return TryGetDatabase(database) ? database->GetAssetCount() : 0;
  }
  template <class T>
  static std::shared_ptr<T> GetAssetAt(int index) {
    std::shared_ptr<AbstractGenericObjectDatabase<T>> database;
    TryGetDatabase(database);
    return detail::TypedAt<T>(database.get(), index);
  }

  const std::vector<std::shared_ptr<AbstractObjectDatabase>>& Databases() const {
    return databases_;
  }

  ORLIN_REFLECT(Data);

 private:
  template <class T>
  static std::shared_ptr<AbstractObjectDatabase> Lookup() {
    Data* data = Instance();
    return data ? detail::Find(data->Dictionary(), engine::ClassOf<T>()) : nullptr;
  }
  // Built on first use.
  const DatabaseDictionary& Dictionary();

  std::vector<std::shared_ptr<AbstractObjectDatabase>> databases_;
  std::optional<DatabaseDictionary> dict_;
};

}  // namespace Quarn::Database

ORLIN_DECLARE_TYPE(Quarn::Database::Data)
