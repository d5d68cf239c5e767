// The hidden scene script on which every Tasklet's driver runs, so that a job keeps running
// whatever happens to the object that started it. Its node "_TaskletManager" survives scene
// loads.
#pragma once

#include "foundation/core/auto_created_scene_behaviour_singleton.h"

namespace Quarn {

class TaskletManager : public AutoCreatedSceneBehaviourSingleton<TaskletManager> {
 public:
  TaskletManager() = default;

  engine::HideFlags HideFlags() const override {
    return engine::HideFlags::HideInHierarchy | engine::HideFlags::NotEditable;
  }

  ORLIN_REFLECT(TaskletManager);
};

}  // namespace Quarn

ORLIN_DECLARE_TYPE(Quarn::TaskletManager)
