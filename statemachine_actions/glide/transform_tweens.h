// Node tweens: a node's position (world or local) and local scale towards an end value, or by
// it with `isRelativ`.
#pragma once

#include "statemachine_actions/frame/action_frame.h"

namespace Quarn::StateMachine::Actions::Glide {

class TweenPosition final : public AbstractTransformTweenAction {
 public:
  Parameters::Vector3Parameter endValue;
  bool isRelativ = false;
  bool useLocalPosition = false;
  ORLIN_REFLECT(TweenPosition);

 protected:
  std::shared_ptr<engine::Tween> CreateTween() override;
};

class TweenScale final : public AbstractTransformTweenAction {
 public:
  Parameters::Vector3Parameter endValue;
  bool isRelativ = false;
  ORLIN_REFLECT(TweenScale);

 protected:
  std::shared_ptr<engine::Tween> CreateTween() override;
};

}  // namespace Quarn::StateMachine::Actions::Glide

ORLIN_DECLARE_TYPE(Quarn::StateMachine::Actions::Glide::TweenPosition)
ORLIN_DECLARE_TYPE(Quarn::StateMachine::Actions::Glide::TweenScale)
