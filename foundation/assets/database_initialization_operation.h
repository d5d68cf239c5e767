// Initializes a list of object databases one after another, as an operation a routine can wait
// on. The caller runs Initialize() as a routine; the operation is done once that routine has
// run to its end, its progress rising by 1/n after each database.
#pragma once

#include <memory>
#include <vector>

#include "engine/core/routine.h"
#include "foundation/assets/object_database.h"

namespace Quarn::Database {

class DatabaseInitializationOperation : public engine::AsyncOperation {
 public:
  explicit DatabaseInitializationOperation(
      std::vector<std::shared_ptr<AbstractObjectDatabase>> databases)
      : databases_(std::move(databases)) {}

  // An operation that its Initialize routine keeps alive while it runs.
  static std::shared_ptr<DatabaseInitializationOperation> Create(
      std::vector<std::shared_ptr<AbstractObjectDatabase>> databases);

  // Each database not yet initialized runs its InitializeAsync to its end. An operation made
  // without Create must outlive the routine.
  engine::Routine Initialize();

 private:
  std::weak_ptr<DatabaseInitializationOperation> self_;
  std::vector<std::shared_ptr<AbstractObjectDatabase>> databases_;  // its own copy
};

}  // namespace Quarn::Database
