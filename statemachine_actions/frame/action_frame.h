// What every library action shares: the marker of the classes a state may hold, the run shapes
// as generic runners, and the abstract bases with their target lookup and caching rules.
//
// A library action is a declaration: a final class on a base (or on a shape over a base) with
// its fields as members and the one body its shape calls (Run, SetParameter, PerformAction,
// CreateTween), registered with ORLIN_CLASS_FIELDS under its full name. Scene data, cloning
// and the parameter walk come from the registration.
#pragma once

#include <memory>
#include <string>

#include "engine/core/object.h"
#include "engine/core/scene_node.h"
#include "engine/core/transform.h"
#include "engine/tween/tween.h"
#include "statemachine/model/serialized_action.h"
#include "statemachine/model/state_machine_controller.h"
#include "statemachine/parameters/abstract_parameter.h"
#include "ui_framework/transitions/abstract_transition.h"  // the tween enums' names

namespace engine {
class Animator;
class Camera;
class Renderer;
class RigidBody;
class RigidBody2D;
class Script;
}  // namespace engine

namespace Quarn::StateMachine::Actions {

// The classes a state may hold.
class IStateMachineAction {
 public:
  virtual ~IStateMachineAction() = default;
};

// --- Run shapes ---

// Compute with repeat: Run on entry, and again every frame while `everyFrame` is set.
template <class Base>
class RepeatAction : public Base {
 public:
  void OnStateEnter() override {
    Base::OnStateEnter();
    Run();
  }
  void OnStateUpdated() override {
    Base::OnStateUpdated();
    if (everyFrame) Run();
  }
  bool everyFrame = false;

 protected:
  virtual void Run() = 0;
};

// Enter only: Run once per entry.
template <class Base>
class EnterAction : public Base {
 public:
  void OnStateEnter() override {
    Base::OnStateEnter();
    Run();
  }

 protected:
  virtual void Run() = 0;
};

// Fixed-step force: Run in the first fixed step after entry, or in every fixed step while
// `everyFrame` is set.
template <class Base>
class FixedStepAction : public Base {
 public:
  void OnStateEnter() override {
    Base::OnStateEnter();
    wasExecuted = false;
  }
  void OnStateFixedUpdated() override {
    Base::OnStateFixedUpdated();
    if (wasExecuted && !everyFrame) return;
    wasExecuted = true;
    Run();
  }
  bool everyFrame = false;

 protected:
  virtual void Run() = 0;
  bool wasExecuted = false;
};

// Inverse kinematics: Run in every inverse-kinematics pass while the state is current.
template <class Base>
class InverseKinematicsAction : public Base {
 public:
  void OnAnimatorIK(int layer) override {
    Base::OnAnimatorIK(layer);
    Run();
  }

 protected:
  virtual void Run() = 0;
};

// --- Bases ---

// Acts on the node its wrapper yields, read at every use.
class AbstractSceneNodeAction : public SerializedAction, public IStateMachineAction {
 public:
  engine::SceneNode* SceneNode() const { return sceneNode.Value(); }
  Parameters::SceneNodeParameter sceneNode;
  ORLIN_REFLECT(AbstractSceneNodeAction);

 protected:
  AbstractSceneNodeAction() = default;
};

// The target node's transform, cached on first use and looked up again only once the cached one
// is gone.
class AbstractTransformAction : public AbstractSceneNodeAction {
 public:
  engine::Transform* Transform();
  ORLIN_REFLECT(AbstractTransformAction);

 protected:
  AbstractTransformAction() = default;
  engine::Ref<engine::Transform> cachedTransform;
};

class AbstractRigidbodyAction : public AbstractSceneNodeAction {
 public:
  engine::RigidBody* Rigidbody();
  ORLIN_REFLECT(AbstractRigidbodyAction);

 protected:
  AbstractRigidbodyAction() = default;
  engine::Ref<engine::RigidBody> cachedRigidbody;
};

class AbstractRigidbody2DAction : public AbstractSceneNodeAction {
 public:
  engine::RigidBody2D* Rigidbody2D();
  ORLIN_REFLECT(AbstractRigidbody2DAction);

 protected:
  AbstractRigidbody2DAction() = default;
  engine::Ref<engine::RigidBody2D> cachedRigidbody2D;
};

// The first animation controller on the node or its active descendants, looked up at every
// entry (kept when the node is missing then).
class AbstractAnimatorAction : public AbstractSceneNodeAction {
 public:
  void OnStateEnter() override;
  engine::Animator* Animator() const { return animator.Get(); }
  ORLIN_REFLECT(AbstractAnimatorAction);

 protected:
  AbstractAnimatorAction() = default;
  engine::Ref<engine::Animator> animator;
};

// Hashes the parameter name at every entry and performs on the controller found.
class AbstractAnimatorParameterAction : public AbstractAnimatorAction {
 public:
  void OnStateEnter() override;
  void OnStateUpdated() override;
  Parameters::StringParameter parameterName;
  bool everyFame = false;
  ORLIN_REFLECT(AbstractAnimatorParameterAction);

 protected:
  AbstractAnimatorParameterAction() = default;
  virtual void PerformAction(engine::Animator& animator) { (void)animator; }
  int parameterNameHash = -1;
};

// The camera component of the wrapper's node itself, at every use.
class AbstractCameraAction : public SerializedAction, public IStateMachineAction {
 public:
  engine::Camera* Camera() const;
  Parameters::SceneNodeParameter cameraObject;
  ORLIN_REFLECT(AbstractCameraAction);

 protected:
  AbstractCameraAction() = default;
};

// The wrapper's object when it is a scene script component.
class AbstractSceneBehaviourAction : public SerializedAction, public IStateMachineAction {
 public:
  engine::Script* SceneBehaviour() const;
  Parameters::ObjectParameter sceneBehaviour;
  ORLIN_REFLECT(AbstractSceneBehaviourAction);

 protected:
  AbstractSceneBehaviourAction() = default;
};

class AbstractColliderAction : public SerializedAction, public IStateMachineAction {
 public:
  Parameters::ObjectParameter colliderParameter;
  ORLIN_REFLECT(AbstractColliderAction);

 protected:
  AbstractColliderAction() = default;
};

// Writes a parameter on entry, and every frame while `everyFrame` is set.
class AbstractParameterAction : public SerializedAction, public IStateMachineAction {
 public:
  void OnStateEnter() override;
  void OnStateUpdated() override;
  // The controller of the machine holding the action's state.
  StateMachineController* GetStateMachineController() const;
  bool everyFrame = false;
  ORLIN_REFLECT(AbstractParameterAction);

 protected:
  AbstractParameterAction() = default;
  virtual void SetParameter() = 0;
};

class AbstractStashAction : public SerializedAction, public IStateMachineAction {
 public:
  Parameters::StringParameter key;
  Parameters::StringParameter encyptionSecret;
  ORLIN_REFLECT(AbstractStashAction);

 protected:
  AbstractStashAction() = default;
};

class AbstractAudioAction : public SerializedAction, public IStateMachineAction {
 public:
  ORLIN_REFLECT(AbstractAudioAction) { (void)builder; }

 protected:
  AbstractAudioAction() = default;
};

class AbstractUIAction : public SerializedAction, public IStateMachineAction {
 public:
  ORLIN_REFLECT(AbstractUIAction) { (void)builder; }

 protected:
  AbstractUIAction() = default;
};

class AbstractMenuAction : public AbstractUIAction {
 public:
  std::string menuName;
  ORLIN_REFLECT(AbstractMenuAction);

 protected:
  AbstractMenuAction() = default;
};

// Tween: one tween per action, made on first use and kept; every entry replays it from 0 (its
// delay included) and sets the finished trigger on completion; leaving pauses it only with
// `pauseOnExit`. Every wrapper's value is read once, when the tween is made.
class AbstractGlideAction : public SerializedAction, public IStateMachineAction {
 public:
  ~AbstractGlideAction() override;
  void OnStateEnter() override;
  void OnStateExit() override;
  float Duration() const { return duration.Value(); }
  engine::Tween* CurrentTween();
  void OnTriggerFinish();

  Parameters::FloatParameter duration{1.0f};
  engine::TweenUpdateMode updateMode = engine::TweenUpdateMode::Update;
  Parameters::FloatParameter delay{0.0f};
  engine::EaseType easeType = engine::EaseType::Linear;
  bool pauseOnExit = false;
  bool from = false;
  int iterations = 1;
  engine::LoopType loopType = engine::LoopType::Restart;
  Parameters::TriggerParameter finishedTrigger;
  ORLIN_REFLECT(AbstractGlideAction);

 protected:
  AbstractGlideAction() = default;
  virtual std::shared_ptr<engine::Tween> CreateTween() = 0;
  // Delay, update timing and iterations (played back and forth), as the settings say.
  void ApplyTweenConfig(engine::Tween& tween) const;

 private:
  std::shared_ptr<engine::Tween> tween_;
};

class AbstractTransformTweenAction : public AbstractGlideAction {
 public:
  engine::Transform* Transform();
  Parameters::SceneNodeParameter sceneNode;
  ORLIN_REFLECT(AbstractTransformTweenAction);

 protected:
  AbstractTransformTweenAction() = default;
  engine::Ref<engine::Transform> cachedTransform;
};

}  // namespace Quarn::StateMachine::Actions

ORLIN_DECLARE_TYPE(Quarn::StateMachine::Actions::AbstractSceneNodeAction)
ORLIN_DECLARE_TYPE(Quarn::StateMachine::Actions::AbstractTransformAction)
ORLIN_DECLARE_TYPE(Quarn::StateMachine::Actions::AbstractRigidbodyAction)
ORLIN_DECLARE_TYPE(Quarn::StateMachine::Actions::AbstractRigidbody2DAction)
ORLIN_DECLARE_TYPE(Quarn::StateMachine::Actions::AbstractAnimatorAction)
ORLIN_DECLARE_TYPE(Quarn::StateMachine::Actions::AbstractAnimatorParameterAction)
ORLIN_DECLARE_TYPE(Quarn::StateMachine::Actions::AbstractCameraAction)
ORLIN_DECLARE_TYPE(Quarn::StateMachine::Actions::AbstractSceneBehaviourAction)
ORLIN_DECLARE_TYPE(Quarn::StateMachine::Actions::AbstractColliderAction)
ORLIN_DECLARE_TYPE(Quarn::StateMachine::Actions::AbstractParameterAction)
ORLIN_DECLARE_TYPE(Quarn::StateMachine::Actions::AbstractStashAction)
ORLIN_DECLARE_TYPE(Quarn::StateMachine::Actions::AbstractAudioAction)
ORLIN_DECLARE_TYPE(Quarn::StateMachine::Actions::AbstractUIAction)
ORLIN_DECLARE_TYPE(Quarn::StateMachine::Actions::AbstractMenuAction)
ORLIN_DECLARE_TYPE(Quarn::StateMachine::Actions::AbstractGlideAction)
ORLIN_DECLARE_TYPE(Quarn::StateMachine::Actions::AbstractTransformTweenAction)
