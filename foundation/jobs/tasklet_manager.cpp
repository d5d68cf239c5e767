/*
 * Registers the manager's type with the engine; its reflection hook adds no members.
 */
#include "foundation/jobs/tasklet_manager.h"

namespace Quarn {

void TaskletManager::Reflect(engine::ClassBuilder<TaskletManager>& builder) {
  (void)builder;
}

}  // namespace Quarn

ORLIN_DEFINE_TYPE(Quarn::TaskletManager, Quarn::CachedSceneBehaviour, "Quarn.TaskletManager")
