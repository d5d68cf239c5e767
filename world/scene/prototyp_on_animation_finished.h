// Waits, from the creation of its scene object, as long as a named clip of an animator lasts
// plus a delay, and then ends its wait. Attached by scene data to objects whose animation
// plays once.
#pragma once

#include <memory>
#include <string>

#include "engine/core/object.h"
#include "foundation/core/cached_scene_behaviour.h"

namespace engine {
class Animator;
}
namespace Quarn {
class Tasklet;
}

namespace Orlin::GameLogic {

class PrototypOnAnimationFinished : public Quarn::CachedSceneBehaviour {
 public:
  ORLIN_REFLECT(PrototypOnAnimationFinished);

  engine::Ref<engine::Animator> animator;
  std::string animationName;
  float additionalDelay = 0;

  // Stops the wait, when one runs.
  void OnFinish();
  bool IsWaiting() const { return finishTasklet != nullptr; }

 protected:
  void OnCachedAwake() override;
  void OnDestroy() override;

 private:
  std::shared_ptr<Quarn::Tasklet> finishTasklet;
};

}  // namespace Orlin::GameLogic

ORLIN_DECLARE_TYPE(Orlin::GameLogic::PrototypOnAnimationFinished)
