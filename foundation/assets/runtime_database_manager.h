// RuntimeDatabaseManager: the registry of object databases kept in the resources (the stored
// asset "RuntimeDatabaseManager"), loaded on first use and kept (loaded again once it has gone).
// Its static look-ups find nothing (false, 0 or none) when the resource is missing.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "foundation/assets/database_initialization_operation.h"
#include "foundation/assets/database_registry.h"

namespace Quarn::Database {

class RuntimeDatabaseManager : public engine::DataAsset {
 public:
  static inline const std::string fileName = "RuntimeDatabaseManager";

  RuntimeDatabaseManager() = default;

  // Every registered database is initialized (also when there is none).
  static bool IsInitialized();
  // Rebuilds the dictionary and initializes every registered database not yet initialized.
  static void Initialize();
  // Rebuilds the dictionary; the caller runs the operation's Initialize routine and may wait on
  // the operation itself.
  static std::shared_ptr<DatabaseInitializationOperation> InitializeAsync();
  // When initialized, shuts every registered initialized database down.
  static void Shutdown();

  template <class T>
  static bool TryGetDatabase(std::shared_ptr<IObjectDatabase>& database) {
    database = Lookup(engine::ClassOf<T>());
    return database != nullptr;
  }
  template <class T>
  static bool TryGetAsset(const std::string& id, std::shared_ptr<T>& asset) {
    return detail::TryGetTyped(Lookup(engine::ClassOf<T>()).get(), id, asset);
  }
  template <class T>
  static int GetAssetCount() {
    auto database = Lookup(engine::ClassOf<T>());
    return database ? database->GetAssetCount() : 0;
  }
  template <class T>
  static std::shared_ptr<T> GetAssetAt(int index) {
    return detail::TypedAt<T>(Lookup(engine::ClassOf<T>()).get(), index);
  }

  // Forgets the loaded asset (also when the engine is reset).
  static void Forget();

  ORLIN_REFLECT(RuntimeDatabaseManager);

 private:
  static RuntimeDatabaseManager* Instance();
  static std::shared_ptr<IObjectDatabase> Lookup(const engine::ClassInfo& cls);
  const DatabaseDictionary& Dictionary();
  void RebuildDictionary() { cachedDatabaseDictionary_ = BuildDatabaseDictionary(databases_); }

  bool manual_ = false;  // set at design time, not read at run time
  std::vector<std::shared_ptr<AbstractObjectDatabase>> databases_;
  std::optional<DatabaseDictionary> cachedDatabaseDictionary_;
};

}  // namespace Quarn::Database

ORLIN_DECLARE_TYPE(Quarn::Database::RuntimeDatabaseManager)
