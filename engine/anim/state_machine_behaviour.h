// Hooks on one state of an animator layer. A controller's data names them by class (registered
// classes derived from this one); each animator makes its own instances.
#pragma once

#include "engine/core/type_registry.h"

namespace engine {

class Animator;
struct AnimatorStateInfo;

class StateMachineBehaviour {
 public:
  StateMachineBehaviour() = default;
  virtual ~StateMachineBehaviour();
  virtual void OnStateEnter(Animator&, const AnimatorStateInfo&, int /*layer*/) {}
  virtual void OnStateUpdate(Animator&, const AnimatorStateInfo&, int /*layer*/) {}
  virtual void OnStateExit(Animator&, const AnimatorStateInfo&, int /*layer*/) {}

  ORLIN_REFLECT(StateMachineBehaviour);
};

}  // namespace engine

ORLIN_DECLARE_TYPE(engine::StateMachineBehaviour)
