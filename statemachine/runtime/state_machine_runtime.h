// The interpreter of one running state machine. It owns a private clone of its controller and
// is driven once per frame, fixed step, late pass and inverse-kinematics pass. Each frame it
// takes at most one transition (every any-state transition of the tree first, then the current
// state's own) and then updates the state that is current. Main thread only.
#pragma once

#include <functional>
#include <memory>
#include <string_view>
#include <vector>

#include "engine/core/event.h"
#include "engine/core/object.h"
#include "statemachine/graphs/graph_utilities.h"
#include "statemachine/model/serialized_state.h"
#include "statemachine/model/state_machine_controller.h"
#include "statemachine/model/state_machine_interfaces.h"
#include "statemachine/parameters/parameter_override.h"

namespace Quarn::StateMachine {

enum class PlayState { None = 0, Running = 1, Paused = 2 };

struct StateRuntimeInfo {
  SerializedState* state = nullptr;
  float normalizedTime = 0.0f;  // the seconds in the state (not normalised)
  float length = 10.0f;
  bool loop = true;
};

class StateMachineRuntime : public IStateMachineRuntime {
 public:
  using StateEvent = engine::Event<StateMachineRuntime*, SerializedState*, SerializedState*>;
  // (runtime, entered state, previous state) and (runtime, left state, next state).
  StateEvent OnStateEnter;
  StateEvent OnStateExit;

  // Clones `controller` (hidden, never saved) and becomes the clone's runtime; a null
  // controller makes a runtime without a machine, whose passes do nothing.
  explicit StateMachineRuntime(StateMachineController* controller);
  ~StateMachineRuntime() override;
  StateMachineRuntime(const StateMachineRuntime&) = delete;
  StateMachineRuntime& operator=(const StateMachineRuntime&) = delete;

  // Leaves the current state (its actions and conditions unsubscribe and kill what they
  // started), then destroys the clone. The runtime is unusable afterwards; idempotent.
  virtual void Dispose();
  bool IsDisposed() const { return disposed_; }

  SerializedState* State() const override { return current_.Get(); }
  StateMachineController* Controller() const override { return controller_.get(); }
  SerializedStateMachine* StateMachine() const;
  const std::vector<Graphs::SerializedTransition*>& Transitions() const { return transitions_; }
  bool IsRunning() const override { return playState_ == PlayState::Running; }
  bool IsPaused() const override { return playState_ == PlayState::Paused; }
  PlayState GetPlayState() const { return playState_; }
  int PauseCount() const { return pauseSemaphore_; }
  float Time() const { return time_; }
  StateRuntimeInfo GetCurrentStateRuntimeInfo() const;
  virtual Graphs::TransitionRuntimeInfo GetCurrentTransitionRuntimeInfo() const { return {}; }

  void Start(SerializedState* initialState) override;
  void Play(std::string_view stateName) override;
  void Update() override;
  void FixedUpdate() override;
  void LateUpdate() override;
  void OnAnimatorIK(int layer) override;
  void Pause() override;
  // Leaves the state and forgets the pauses, so the next Start runs.
  void Stop() override;
  void Continue() override;
  void SetState(SerializedState* state) override;
  void ApplyParameterOverrides(const std::vector<Parameters::ParameterOverride>& overrides);

  explicit operator bool() const { return !disposed_; }

 protected:
  virtual void ExitState(SerializedState* state, SerializedState* nextState);
  virtual void EnterState(SerializedState* state, SerializedState* lastState);
  virtual SerializedState* ValidateTransitions();

 private:
  void AssignState(SerializedState* state);

  std::shared_ptr<StateMachineController> controller_;
  engine::Ref<SerializedState> current_;
  std::vector<Graphs::SerializedTransition*> transitions_;
  float time_ = 0.0f;
  PlayState playState_ = PlayState::None;
  int pauseSemaphore_ = 0;
  bool disposed_ = false;
};

}  // namespace Quarn::StateMachine

ORLIN_ENUM(Quarn::StateMachine::PlayState, "Quarn.StateMachine.PlayState")
