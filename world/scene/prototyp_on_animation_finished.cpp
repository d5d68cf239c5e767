/*
 * Starts one timed wait on awake and holds its tasklet until the time is up or the object is
 * destroyed. Both ends go through OnFinish, which does nothing when no tasklet is held.
 */
#include "world/scene/prototyp_on_animation_finished.h"

#include "engine/anim/animator.h"
#include "engine/anim/animator_controller.h"
#include "foundation/jobs/tasklet.h"

ORLIN_DEFINE_TYPE(Orlin::GameLogic::PrototypOnAnimationFinished, Quarn::CachedSceneBehaviour,
                  "Orlin.GameLogic.PrototypOnAnimationFinished")

namespace Orlin::GameLogic {

void PrototypOnAnimationFinished::Reflect(engine::ClassBuilder<PrototypOnAnimationFinished>& b) {
  ORLIN_FIELDS(b, animator, animationName, additionalDelay)
}

void PrototypOnAnimationFinished::OnCachedAwake() {
  if (!animator) return;
  // Stays 0 without a controller or a matching clip, so that only the delay is waited for; a clip
  // of 1.5 s with a delay of 0.5 s waits 2 s.
  float length = 0;
  if (const auto& controller = animator->Controller())
    if (const engine::AnimationClip* clip = controller->FindClip(animationName))
      length = clip->length;
  finishTasklet = Quarn::Tasklet::WaitForSeconds(length + additionalDelay, [this] { OnFinish(); });
}

void PrototypOnAnimationFinished::OnFinish() {
  if (!finishTasklet) return;
  // Forgotten first: killing the job that is calling this must not come back here.
  std::shared_ptr<Quarn::Tasklet> tasklet = std::move(finishTasklet);
  finishTasklet.reset();
  tasklet->KillTasklet();
}

void PrototypOnAnimationFinished::OnDestroy() {
  OnFinish();
}

}  // namespace Orlin::GameLogic
