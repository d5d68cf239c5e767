// The scene-node binding's model: a controller with an id, the runtime that knows the scene
// node it runs on, and classes that only narrow types for the editor.
#pragma once

#include <string>

#include "engine/core/object.h"
#include "engine/core/scene_node.h"
#include "statemachine/conditions/serialized_condition.h"
#include "statemachine/model/serialized_action.h"
#include "statemachine/model/serialized_state.h"
#include "statemachine/model/serialized_state_machine.h"
#include "statemachine/model/serialized_transition.h"
#include "statemachine/model/state_machine_controller.h"
#include "statemachine/runtime/state_machine_runtime.h"

namespace Quarn::SceneNodeStateMachine {

// The id takes part in reflection and so is stored with the asset, while the graph itself stays in
// the base class.
class SceneNodeController : public ::Quarn::StateMachine::StateMachineController {
 public:
  // Starting value of every id, so a controller that was never given one still compares equal to
  // it.
  static inline const std::string InvalidId;
  const std::string& Id() const override { return id; }
  ::Quarn::StateMachine::SerializedStateMachine* SceneNodeStateMachine() const {
    // Returns the base accessor's pointer as it is; the result is not narrowed to this namespace's
    // StateMachine, so callers who need that type must cast.
    return StateMachine();
  }
  ORLIN_REFLECT(SceneNodeController);

 private:
  std::string id = InvalidId;
};

// Adds the scene node to the base runtime. The GetRuntime methods below find it by dynamic_cast,
// so a controller driven by another runtime class gives them null.
class Runtime : public ::Quarn::StateMachine::StateMachineRuntime {
 public:
  Runtime(::Quarn::StateMachine::StateMachineController* controller, engine::SceneNode* node)
      : StateMachineRuntime(controller), sceneNode(node) {}
  // Null when the runtime was built with a null node, so callers should check.
  engine::SceneNode* SceneNode() const { return sceneNode.Get(); }

 private:
  engine::Ref<engine::SceneNode> sceneNode;
};

// Adds no data to the base machine, only a lookup that returns this binding's runtime type.
class StateMachine : public ::Quarn::StateMachine::SerializedStateMachine {
 public:
  Runtime* GetRuntime() const;
  // There are no fields to describe; the cast to void just keeps the unused parameter quiet.
  ORLIN_REFLECT(StateMachine) { (void)builder; }
};

class State : public ::Quarn::StateMachine::SerializedState {
 public:
  ORLIN_REFLECT(State) { (void)builder; }
};

class Transition : public ::Quarn::StateMachine::SerializedTransition {
 public:
  ORLIN_REFLECT(Transition) { (void)builder; }
};

// Base for actions that work on the scene node: they reach it through GetRuntime and then
// SceneNode, checking the first for null.
class AbstractAction : public ::Quarn::StateMachine::SerializedAction {
 public:
  // The runtime of the controller of the machine holding the action's state.
  Runtime* GetRuntime() const;
  ORLIN_REFLECT(AbstractAction) { (void)builder; }

 protected:
  // Protected, so only derived actions can be constructed although nothing here is pure virtual.
  AbstractAction() = default;
};

class AbstractCondition : public ::Quarn::StateMachine::Conditions::SerializedCondition {
 public:
  ORLIN_REFLECT(AbstractCondition) { (void)builder; }

 protected:
  // Protected for the same reason as in AbstractAction.
  AbstractCondition() = default;
};

}  // namespace Quarn::SceneNodeStateMachine

ORLIN_DECLARE_TYPE(Quarn::SceneNodeStateMachine::SceneNodeController)
ORLIN_DECLARE_TYPE(Quarn::SceneNodeStateMachine::StateMachine)
ORLIN_DECLARE_TYPE(Quarn::SceneNodeStateMachine::State)
ORLIN_DECLARE_TYPE(Quarn::SceneNodeStateMachine::Transition)
ORLIN_DECLARE_TYPE(Quarn::SceneNodeStateMachine::AbstractAction)
ORLIN_DECLARE_TYPE(Quarn::SceneNodeStateMachine::AbstractCondition)
