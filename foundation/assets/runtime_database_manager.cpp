/*
 * Keeps one shared manager asset, loaded from the resources by name, and runs class look-ups,
 * start-up and shutdown of its databases through it. The static entry points fetch it through
 * Instance() and treat a null result as having no databases. Work by class goes through a
 * dictionary cached on the manager: Initialize and InitializeAsync rebuild it, while the other
 * paths build it only when it is absent.
 */
#include "foundation/assets/runtime_database_manager.h"

#include "engine/assets/resources.h"
#include "engine/core/engine.h"

ORLIN_DEFINE_TYPE(Quarn::Database::RuntimeDatabaseManager, engine::DataAsset,
                  "Quarn.Database.RuntimeDatabaseManager")

namespace Quarn::Database {

namespace {

// Allocated on the heap and left there, so the pointer stays usable during static destruction,
// whatever order other statics go in.
std::shared_ptr<RuntimeDatabaseManager>& Held() {
  static auto* instance = new std::shared_ptr<RuntimeDatabaseManager>;  // never destroyed
  return *instance;
}

// The bool exists only to run the lambda during static initialization. Without the hook, a manager
// loaded before an engine reset could still be handed out after it.
const bool forgottenOnReset = [] {
  engine::Engine::AddResetHook([] { RuntimeDatabaseManager::Forget(); });
  return true;
}();

}  // namespace

void RuntimeDatabaseManager::Reflect(engine::ClassBuilder<RuntimeDatabaseManager>& b) {
  b.Field<&RuntimeDatabaseManager::manual_>("manual", engine::kNoFlags, engine::Access::Private)
      .Field<&RuntimeDatabaseManager::databases_>("databases", engine::kNoFlags,
                                                  engine::Access::Private);
}

RuntimeDatabaseManager* RuntimeDatabaseManager::Instance() {
  std::shared_ptr<RuntimeDatabaseManager>& held = Held();
  // A non-null pointer is not enough, as the engine may have destroyed the asset while it was held
  // here. If the load gives null, the next call tries again.
  if (!held || held->IsDestroyed())
    held = engine::Resources::Load<RuntimeDatabaseManager>(fileName);
  return held.get();
}

void RuntimeDatabaseManager::Forget() {
  Held().reset();
}

const DatabaseDictionary& RuntimeDatabaseManager::Dictionary() {
  // Changes to databases_ do not refresh the cache; only RebuildDictionary does. The returned
  // reference points into that cache, so do not keep it across a rebuild.
  if (!cachedDatabaseDictionary_) RebuildDictionary();
  return *cachedDatabaseDictionary_;
}

std::shared_ptr<IObjectDatabase> RuntimeDatabaseManager::Lookup(const engine::ClassInfo& cls) {
  RuntimeDatabaseManager* manager = Instance();
  return manager ? detail::Find(manager->Dictionary(), cls) : nullptr;
}

bool RuntimeDatabaseManager::IsInitialized() {
  RuntimeDatabaseManager* manager = Instance();
  // No manager counts as initialized, just like an empty dictionary. Shutdown therefore gets past
  // its first test in this case and needs its own null check.
  if (!manager) return true;
  for (const auto& [cls, database] : manager->Dictionary())
    if (!database->IsInitialized()) return false;
  return true;
}

void RuntimeDatabaseManager::Initialize() {
  RuntimeDatabaseManager* manager = Instance();
  if (!manager) return;
  manager->RebuildDictionary();
  // The rebuild above has just filled the optional, so it can be dereferenced directly. Databases
  // already running are skipped, so a repeated call starts only those still outstanding.
  for (const auto& [cls, database] : *manager->cachedDatabaseDictionary_)
    if (!database->IsInitialized()) database->Initialize();
}

std::shared_ptr<DatabaseInitializationOperation> RuntimeDatabaseManager::InitializeAsync() {
  RuntimeDatabaseManager* manager = Instance();
  if (!manager) return DatabaseInitializationOperation::Create({});
  manager->RebuildDictionary();
  // The operation receives the registered list itself, not the dictionary built from it.
  return DatabaseInitializationOperation::Create(manager->databases_);
}

void RuntimeDatabaseManager::Shutdown() {
  // All or nothing: with two of three databases initialized, this returns and none is shut down.
  if (!IsInitialized()) return;
  RuntimeDatabaseManager* manager = Instance();
  if (!manager) return;
  for (const auto& [cls, database] : manager->Dictionary())
    if (database->IsInitialized()) database->Shutdown();
}

}  // namespace Quarn::Database
