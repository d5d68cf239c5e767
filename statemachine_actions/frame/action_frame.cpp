/*
 * Implements the shared base classes of the state actions: finding the component to act on, acting
 * on entry and optionally on each update, and driving a tween. Component getters start from a
 * scene node and give null when the node or the component is absent, so derived actions have to
 * check. The tween actions build their tween on first use, restart it on each entry and may pause
 * it on exit. The end of the file lists the reflected fields and registers each class under its
 * serialized name.
 */
#include "statemachine_actions/frame/action_frame.h"

#include "engine/anim/animator.h"
#include "engine/core/script.h"
#include "engine/physics/rigid_body.h"
#include "engine/render/camera.h"
#include "engine/tween/tween_manager.h"
#include "statemachine/model/serialized_state.h"
#include "statemachine/model/serialized_state_machine.h"

namespace Quarn::StateMachine::Actions {

namespace {
// The cached component while it lives; otherwise the target node's, cached (none without a
// node).
template <class C>
C* CachedOnNode(engine::Ref<C>& cache, engine::SceneNode* node) {
  // The node is consulted only while the cache is empty or its component destroyed. A living
  // component stays in use even if the action's target node changes.
  if (!cache && node) cache = node->GetComponent<C>();
  return cache.Get();
}
}  // namespace

// Follows the rule of CachedOnNode, with GetTransform in place of a component lookup.
engine::Transform* AbstractTransformAction::Transform() {
  engine::SceneNode* node = SceneNode();
  if (!cachedTransform && node) cachedTransform = node->GetTransform();
  return cachedTransform.Get();
}

engine::RigidBody* AbstractRigidbodyAction::Rigidbody() {
  return CachedOnNode(cachedRigidbody, SceneNode());
}

engine::RigidBody2D* AbstractRigidbody2DAction::Rigidbody2D() {
  return CachedOnNode(cachedRigidbody2D, SceneNode());
}

// Searches again on each entry, children included, so a changed target is picked up then. Without
// a node the animator found earlier is kept.
void AbstractAnimatorAction::OnStateEnter() {
  SerializedAction::OnStateEnter();
  if (engine::SceneNode* node = SceneNode())
    animator = node->GetComponentInChildren<engine::Animator>();
}

void AbstractAnimatorParameterAction::OnStateEnter() {
  AbstractAnimatorAction::OnStateEnter();
  // Has to precede PerformAction, which may use the hash. It is computed on entry only, so a name
  // changed while the state is active counts from the next entry.
  parameterNameHash = engine::Animator::StringToHash(parameterName.Value());
  if (engine::Animator* a = Animator()) PerformAction(*a);
}

void AbstractAnimatorParameterAction::OnStateUpdated() {
  AbstractAnimatorAction::OnStateUpdated();
  // When not set, the action is performed once, on entry.
  if (everyFame)
    if (engine::Animator* a = Animator()) PerformAction(*a);
}

// Looked up on each call, with no cache, so a changed camera object takes effect at once.
engine::Camera* AbstractCameraAction::Camera() const {
  engine::SceneNode* node = cameraObject.Value();
  return node ? node->GetComponent<engine::Camera>() : nullptr;
}

// Null when the parameter holds nothing or an object that is not a Script.
engine::Script* AbstractSceneBehaviourAction::SceneBehaviour() const {
  return dynamic_cast<engine::Script*>(sceneBehaviour.Value());
}

// The parameter is set once on entry; the update repeats it only with `everyFrame`.
void AbstractParameterAction::OnStateEnter() {
  SerializedAction::OnStateEnter();
  SetParameter();
}

void AbstractParameterAction::OnStateUpdated() {
  SerializedAction::OnStateUpdated();
  if (everyFrame) SetParameter();
}

// Climbs from the action to its state, the state's machine and that machine's controller. A
// missing link, or a controller of another type, gives null.
StateMachineController* AbstractParameterAction::GetStateMachineController() const {
  SerializedState* state = Parent();
  SerializedStateMachine* machine = state ? state->ParentStateMachine() : nullptr;
  return machine ? dynamic_cast<StateMachineController*>(machine->Controller()) : nullptr;
}

// The completion callback captures `this` and the tween is also handed to the manager, so it has
// to be stopped before the action goes away.
AbstractGlideAction::~AbstractGlideAction() {
  if (tween_) tween_->Kill();
}

engine::Tween* AbstractGlideAction::CurrentTween() {
  if (!tween_) {
    // A null result is not remembered, so the next call tries again.
    tween_ = CreateTween();
    if (!tween_) return nullptr;
    // Keeps a finished tween available, since a later entry restarts the same one.
    tween_->SetAutoRemove(false);
    // Paused before the manager gets it, so that it does not play until OnStateEnter restarts it.
    tween_->Pause();
    engine::TweenManager::Instance().Add(tween_);
  }
  return tween_.get();
}

// A negative delay counts as 0. The loop count is one less than the iterations: 3 iterations give
// 2 loops and 1 gives 0.
void AbstractGlideAction::ApplyTweenConfig(engine::Tween& tween) const {
  tween.SetDelay(std::max(0.0f, delay.Value()));
  tween.SetUpdateMode(updateMode);
  // The iterations play back and forth; -1 (or 0) plays for ever.
  tween.SetLoops(iterations > 0 ? iterations - 1 : -1, engine::LoopType::Yoyo);
}

// The trigger is optional; without a parameter nothing is set.
void AbstractGlideAction::OnTriggerFinish() {
  if (finishedTrigger.Parameter()) finishedTrigger.SetValue(true);
}

void AbstractGlideAction::OnStateEnter() {
  SerializedAction::OnStateEnter();
  engine::Tween* t = CurrentTween();
  if (!t) return;
  // Set before Restart, so the callback is in place when the new run begins.
  t->OnComplete([this](engine::Tween&) { OnTriggerFinish(); });
  t->Restart();
}

void AbstractGlideAction::OnStateExit() {
  // Uses the member and not CurrentTween, so leaving a state never creates a tween. Without
  // `pauseOnExit` the tween plays on and can still set the trigger after the state was left.
  if (pauseOnExit && tween_) tween_->Pause();
  SerializedAction::OnStateExit();
}

// Reads the node from this class's own `sceneNode` parameter. An empty result is not final: the
// node is asked again on the next call.
engine::Transform* AbstractTransformTweenAction::Transform() {
  if (cachedTransform) return cachedTransform.Get();
  engine::SceneNode* node = sceneNode.Value();
  cachedTransform = node ? node->GetTransform() : nullptr;
  return cachedTransform.Get();
}

void AbstractSceneNodeAction::Reflect(engine::ClassBuilder<AbstractSceneNodeAction>& b) {
  ORLIN_FIELDS(b, sceneNode)
}
// Adds no fields of its own; the cached transform is found at run time and not serialized.
void AbstractTransformAction::Reflect(engine::ClassBuilder<AbstractTransformAction>& b) {
  (void)b;
}
void AbstractRigidbodyAction::Reflect(engine::ClassBuilder<AbstractRigidbodyAction>& b) {
  (void)b;
}
void AbstractRigidbody2DAction::Reflect(engine::ClassBuilder<AbstractRigidbody2DAction>& b) {
  (void)b;
}
void AbstractAnimatorAction::Reflect(engine::ClassBuilder<AbstractAnimatorAction>& b) {
  (void)b;
}
void AbstractAnimatorParameterAction::Reflect(
    engine::ClassBuilder<AbstractAnimatorParameterAction>& b) {
  // The names are the serialized keys, so `everyFame` has to keep this spelling for stored
  // documents to load.
  ORLIN_FIELDS(b, parameterName, everyFame)
}
void AbstractCameraAction::Reflect(engine::ClassBuilder<AbstractCameraAction>& b) {
  ORLIN_FIELDS(b, cameraObject)
}
void AbstractSceneBehaviourAction::Reflect(engine::ClassBuilder<AbstractSceneBehaviourAction>& b) {
  ORLIN_FIELDS(b, sceneBehaviour)
}
void AbstractColliderAction::Reflect(engine::ClassBuilder<AbstractColliderAction>& b) {
  ORLIN_FIELDS(b, colliderParameter)
}
void AbstractParameterAction::Reflect(engine::ClassBuilder<AbstractParameterAction>& b) {
  ORLIN_FIELDS(b, everyFrame)
}
void AbstractStashAction::Reflect(engine::ClassBuilder<AbstractStashAction>& b) {
  // The spelling of `encyptionSecret` is part of the stored format as well.
  ORLIN_FIELDS(b, key, encyptionSecret)
}
void AbstractMenuAction::Reflect(engine::ClassBuilder<AbstractMenuAction>& b) {
  ORLIN_FIELDS(b, menuName)
}
void AbstractGlideAction::Reflect(engine::ClassBuilder<AbstractGlideAction>& b) {
  // `tween_` is left out because CurrentTween builds it on demand.
  ORLIN_FIELDS(b, duration, updateMode, delay, easeType, pauseOnExit, from, iterations, loopType,
               finishedTrigger)
}
void AbstractTransformTweenAction::Reflect(engine::ClassBuilder<AbstractTransformTweenAction>& b) {
  ORLIN_FIELDS(b, sceneNode)
}

}  // namespace Quarn::StateMachine::Actions

// Joined with the literal after it: the first entry becomes
// "Quarn.StateMachine.Actions.SceneNode.AbstractSceneNodeAction". The middle part is a group in
// the serialized name only and does not match a C++ namespace.
#define SM_ACTIONS "Quarn.StateMachine.Actions."
ORLIN_CLASS(Quarn::StateMachine::Actions::AbstractSceneNodeAction,
            SM_ACTIONS "SceneNode.AbstractSceneNodeAction")
ORLIN_CLASS(Quarn::StateMachine::Actions::AbstractTransformAction,
            SM_ACTIONS "Transform.AbstractTransformAction")
ORLIN_CLASS(Quarn::StateMachine::Actions::AbstractRigidbodyAction,
            SM_ACTIONS "Rigidbody.AbstractRigidbodyAction")
ORLIN_CLASS(Quarn::StateMachine::Actions::AbstractRigidbody2DAction,
            SM_ACTIONS "Rigidbody2D.AbstractRigidbody2DAction")
ORLIN_CLASS(Quarn::StateMachine::Actions::AbstractAnimatorAction,
            SM_ACTIONS "Animator.AbstractAnimatorAction")
ORLIN_CLASS(Quarn::StateMachine::Actions::AbstractAnimatorParameterAction,
            SM_ACTIONS "Animator.Parameters.AbstractAnimatorParameterAction")
ORLIN_CLASS(Quarn::StateMachine::Actions::AbstractCameraAction,
            SM_ACTIONS "Camera.AbstractCameraAction")
ORLIN_CLASS(Quarn::StateMachine::Actions::AbstractSceneBehaviourAction,
            SM_ACTIONS "SceneBehaviour.AbstractSceneBehaviourAction")
ORLIN_CLASS(Quarn::StateMachine::Actions::AbstractColliderAction,
            SM_ACTIONS "Collider.AbstractColliderAction")
ORLIN_CLASS(Quarn::StateMachine::Actions::AbstractParameterAction,
            SM_ACTIONS "Parameter.AbstractParameterAction")
ORLIN_CLASS(Quarn::StateMachine::Actions::AbstractStashAction,
            SM_ACTIONS "Stash.AbstractStashAction")
ORLIN_CLASS(Quarn::StateMachine::Actions::AbstractAudioAction,
            SM_ACTIONS "Audio.AbstractAudioAction")
ORLIN_CLASS(Quarn::StateMachine::Actions::AbstractUIAction, SM_ACTIONS "UI.AbstractUIAction")
ORLIN_CLASS(Quarn::StateMachine::Actions::AbstractMenuAction, SM_ACTIONS "UI.AbstractMenuAction")
ORLIN_CLASS(Quarn::StateMachine::Actions::AbstractGlideAction,
            SM_ACTIONS "Glide.AbstractGlideAction")
ORLIN_CLASS(Quarn::StateMachine::Actions::AbstractTransformTweenAction,
            SM_ACTIONS "Glide.AbstractTransformTweenAction")
