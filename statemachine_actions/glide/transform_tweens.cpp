/*
 * Builds the position and scale tweens from the node's transform as it stands at the call, places
 * the node at once when `from` is set, and registers both classes with their fields.
 */
#include "statemachine_actions/glide/transform_tweens.h"

namespace Quarn::StateMachine::Actions::Glide {

std::shared_ptr<engine::Tween> TweenPosition::CreateTween() {
  engine::Transform* t = Transform();
  if (!t) return nullptr;
  const glm::vec3 start = useLocalPosition ? t->LocalPosition() : t->Position();
  // A relative end adds to the start: (5, 0, 0) with an end value of (0, 1, 0) ends at (5, 1, 0).
  const glm::vec3 end = isRelativ ? start + endValue.Value() : endValue.Value();
  auto tween = engine::Tween::Create(Duration(), t);
  if (useLocalPosition)
    tween->LocalPosition(*t, from ? start : end);
  else
    tween->Position(*t, from ? start : end);
  // With `from` the node jumps to the end value and the tween heads for the start, which therefore
  // has to be read before this write.
  if (from) (useLocalPosition ? t->SetLocalPosition(end) : t->SetPosition(end));
  ApplyTweenConfig(*tween);
  return tween;
}

std::shared_ptr<engine::Tween> TweenScale::CreateTween() {
  engine::Transform* t = Transform();
  if (!t) return nullptr;
  const glm::vec3 start = t->LocalScale();
  // Relative scale adds and does not multiply: 2 with an end value of 1 gives 3.
  const glm::vec3 end = isRelativ ? start + endValue.Value() : endValue.Value();
  auto tween = engine::Tween::Create(Duration(), t);
  tween->LocalScale(*t, from ? start : end);
  if (from) t->SetLocalScale(end);
  ApplyTweenConfig(*tween);
  return tween;
}

void TweenPosition::Reflect(engine::ClassBuilder<TweenPosition>& b) {
  ORLIN_FIELDS(b, endValue, isRelativ, useLocalPosition)
}
void TweenScale::Reflect(engine::ClassBuilder<TweenScale>& b) {
  ORLIN_FIELDS(b, endValue, isRelativ)
}

}  // namespace Quarn::StateMachine::Actions::Glide

ORLIN_CLASS(Quarn::StateMachine::Actions::Glide::TweenPosition,
            "Quarn.StateMachine.Actions.Glide.TweenPosition")
ORLIN_CLASS(Quarn::StateMachine::Actions::Glide::TweenScale,
            "Quarn.StateMachine.Actions.Glide.TweenScale")
