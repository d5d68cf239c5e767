/*
 * Runs the databases' initializations in list order and reports progress between them, completing
 * the operation after the last one.
 */
#include "foundation/assets/database_initialization_operation.h"

namespace Quarn::Database {

std::shared_ptr<DatabaseInitializationOperation> DatabaseInitializationOperation::Create(
    std::vector<std::shared_ptr<AbstractObjectDatabase>> databases) {
  auto operation = std::make_shared<DatabaseInitializationOperation>(std::move(databases));
  operation->self_ = operation;
  return operation;
}

engine::Routine DatabaseInitializationOperation::Initialize() {
  // The routine's own reference keeps the operation alive across each wait; without Create, self_
  // is empty and this holds nothing.
  const std::shared_ptr<DatabaseInitializationOperation> keep = self_.lock();
  SetProgress(0);
  const std::vector<std::shared_ptr<AbstractObjectDatabase>> databases = databases_;
  float progress = 0;
  for (const auto& database : databases) {
    if (database && !database->IsInitialized()) co_await database->InitializeAsync();
    // Unset and already initialized entries count too: four databases give steps of 0.25.
    progress += 1.0f / static_cast<float>(databases.size());
    SetProgress(progress);
  }
  Complete();
}

}  // namespace Quarn::Database
