/*
 * Moves a cloned controller from state to state and forwards the engine's passes to the current
 * one. Start, Play, Stop and Update all change state through SetState, which leaves the old state,
 * rebuilds the transition list and then enters the new one. The play state gates the passes but
 * not SetState itself, so a state can be changed while paused.
 */
#include "statemachine/runtime/state_machine_runtime.h"

#include "engine/core/log.h"
#include "engine/core/time.h"
#include "statemachine/model/serialized_state_machine.h"
#include "statemachine/model/serialized_transition.h"

namespace Quarn::StateMachine {

StateMachineRuntime::StateMachineRuntime(StateMachineController* controller) {
  if (!controller) return;
  // If the clone is not a StateMachineController the cast gives null, and the runtime behaves as
  // if it had been given no controller.
  controller_ = std::dynamic_pointer_cast<StateMachineController>(
      controller->Instantiate(engine::HideFlags::HideAndDontSave));
  if (controller_) controller_->SetRuntime(this);
}

StateMachineRuntime::~StateMachineRuntime() {
  Dispose();
}

void StateMachineRuntime::Dispose() {
  if (disposed_) return;
  // Leaving the state first lets its actions and conditions drop their subscriptions and
  // delayed work before the objects they point at go.
  if (current_) ExitState(current_.Get(), nullptr);
  AssignState(nullptr);
  playState_ = PlayState::None;
  // Set before the clone is destroyed, so a nested Dispose returns at once and a nested SetState
  // does nothing.
  disposed_ = true;
  if (controller_) {
    controller_->SetRuntime(nullptr);
    engine::Object::DestroyImmediate(controller_.get());
    controller_.reset();
  }
}

SerializedStateMachine* StateMachineRuntime::StateMachine() const {
  return controller_ ? controller_->StateMachine() : nullptr;
}

StateRuntimeInfo StateMachineRuntime::GetCurrentStateRuntimeInfo() const {
  return {current_.Get(), time_, 10.0f, true};
}

// Rebuilds the candidate list in priority order, any-state transitions before the state's own. A
// null state leaves the list empty, so nothing can fire.
void StateMachineRuntime::AssignState(SerializedState* state) {
  current_ = state;
  transitions_.clear();
  if (!state) return;
  if (SerializedStateMachine* root = StateMachine())
    for (SerializedTransition* t : root->AnyStateTransitionsRecursive()) transitions_.push_back(t);
  for (int i = 0; i < state->NumTransitions(); ++i)
    transitions_.push_back(state->GetTransitionAt(i));
}

void StateMachineRuntime::SetState(SerializedState* state) {
  SerializedState* previous = current_.Get();
  // Asking for the current state is a no-op: it is not left and entered again, and its time is not
  // reset.
  if (state == previous || disposed_) return;
  ExitState(previous, state);
  time_ = 0.0f;
  // Must come before EnterState, so entry code and OnStateEnter listeners already see the new
  // state and its transitions.
  AssignState(state);
  EnterState(state, previous);
}

void StateMachineRuntime::ExitState(SerializedState* state, SerializedState* nextState) {
  if (!state) return;
  state->OnExit();
  OnStateExit.Invoke(this, state, nextState);
}

void StateMachineRuntime::EnterState(SerializedState* state, SerializedState* lastState) {
  if (!state) return;
  state->OnEnter();
  OnStateEnter.Invoke(this, state, lastState);
}

SerializedState* StateMachineRuntime::ValidateTransitions() {
  // A target that is not a state becomes null here, which Update takes as "stay".
  return dynamic_cast<SerializedState*>(Graphs::GraphUtilities::ValidateTransitions(transitions_));
}

void StateMachineRuntime::Update() {
  if (playState_ == PlayState::Running && !disposed_) {
    SerializedState* next = ValidateTransitions();
    if (next && next != current_.Get()) SetState(next);
    // Read again after the possible change, so a newly entered state gets its first update in the
    // same frame.
    if (SerializedState* s = current_.Get()) s->OnUpdate();
  }
  // Outside the running check and unscaled, so the time also grows while paused or when game time
  // is slowed.
  time_ += static_cast<float>(engine::Time::UnscaledDeltaTime());
}

void StateMachineRuntime::FixedUpdate() {
  if (playState_ == PlayState::Running)
    if (SerializedState* s = current_.Get()) s->OnFixedUpdate();
}

void StateMachineRuntime::LateUpdate() {
  if (playState_ == PlayState::Running)
    if (SerializedState* s = current_.Get()) s->OnLateUpdate();
}

void StateMachineRuntime::OnAnimatorIK(int layer) {
  if (playState_ == PlayState::Running)
    if (SerializedState* s = current_.Get()) s->OnAnimatorIK(layer);
}

void StateMachineRuntime::Start(SerializedState* initialState) {
  if (disposed_) return;
  if (!initialState)
    if (SerializedStateMachine* root = StateMachine())
      initialState = dynamic_cast<SerializedState*>(root->GetFirstValidNode());
  if (!initialState) engine::Debug::LogError("No first valid state found.");
  // If the given state is already current, this changes nothing and only the play state below is
  // updated.
  SetState(initialState);
  playState_ = PlayState::Running;
}

void StateMachineRuntime::Play(std::string_view stateName) {
  SerializedStateMachine* root = StateMachine();
  SerializedState* state = root ? root->FindStateByName(stateName) : nullptr;
  if (!state) return;
  // Set before entering, so the state's entry code already sees IsRunning() as true.
  playState_ = PlayState::Running;
  SetState(state);
}

void StateMachineRuntime::Pause() {
  playState_ = PlayState::Paused;
  // Pauses are counted: after two calls the first Continue lowers the count from 2 to 1 and stays
  // paused, and the second reaches 0 and resumes.
  ++pauseSemaphore_;
}

void StateMachineRuntime::Continue() {
  if (playState_ != PlayState::Paused) return;
  pauseSemaphore_ = std::max(0, pauseSemaphore_ - 1);
  if (pauseSemaphore_ == 0) playState_ = PlayState::Running;
}

void StateMachineRuntime::Stop() {
  // Cleared before the state is left, so exit code sees a runtime that is neither running nor
  // paused.
  playState_ = PlayState::None;
  pauseSemaphore_ = 0;
  SetState(nullptr);
}

void StateMachineRuntime::ApplyParameterOverrides(
    const std::vector<Parameters::ParameterOverride>& overrides) {
  if (controller_) controller_->ApplyParameterOverrides(overrides);
}

}  // namespace Quarn::StateMachine
