// The interfaces of the state machine built on the graph layer: machines with entry and
// any-state transitions, states with actions, transitions with conditions.
#pragma once

#include <string_view>
#include <vector>

#include "engine/core/type_registry.h"

namespace Quarn::StateMachine {

// Forward declarations are enough because the interfaces below only pass these types by pointer.
// They also avoid an include cycle, since state_machine_controller.h includes this header.
class SerializedAction;
class SerializedState;
class SerializedStateMachine;
class SerializedTransition;
class StateMachineController;

// The runtime that drives a controller's clone frame by frame (StateMachineRuntime).
class IStateMachineRuntime {
 public:
  virtual ~IStateMachineRuntime() = default;
  virtual SerializedState* State() const = 0;
  // The opposite link, StateMachineController::Runtime(), is a raw pointer set separately through
  // SetRuntime and carries no ownership, so a runtime must not be destroyed while a controller
  // still uses it.
  virtual StateMachineController* Controller() const = 0;
  virtual bool IsRunning() const = 0;
  virtual bool IsPaused() const = 0;
  virtual void Start(SerializedState* initialState) = 0;
  // Takes a name where Start and SetState take the state itself. The view does not own its text,
  // so an implementation that needs the name after the call must copy it.
  virtual void Play(std::string_view stateName) = 0;
  virtual void Update() = 0;
  virtual void FixedUpdate() = 0;
  virtual void LateUpdate() = 0;
  virtual void OnAnimatorIK(int layer) = 0;
  virtual void Pause() = 0;
  virtual void Stop() = 0;
  virtual void Continue() = 0;
  virtual void SetState(SerializedState* state) = 0;
};

// An object that holds conditions (a transition).
class IConditionalObject {
 public:
  // Virtual, so that deleting an implementation through a pointer to this interface runs its own
  // destructor; the other interfaces here do the same.
  virtual ~IConditionalObject() = default;
  // The condition classes the editor lets the object hold.
  virtual std::vector<const engine::ClassInfo*> ConditionTypes() const = 0;
  virtual int NumConditions() const = 0;
  virtual bool Validate() = 0;
};

class IAction {
 public:
  virtual ~IAction() = default;
  virtual SerializedState* Parent() const = 0;
};

class IState {
 public:
  virtual ~IState() = default;
  virtual SerializedStateMachine* ParentStateMachine() const = 0;
  virtual int NumActions() const = 0;
  virtual void OnEnter() = 0;
  virtual void OnExit() = 0;
  virtual void OnUpdate() = 0;
  virtual void OnFixedUpdate() = 0;
  virtual void OnLateUpdate() = 0;
  virtual void OnAnimatorIK(int layer) = 0;
  virtual SerializedAction* GetActionAt(int index) const = 0;
};

// The three queries take no argument because the transition answers for itself; IStateMachine has
// two of the same names that ask a machine about a given transition.
class ITransition {
 public:
  virtual ~ITransition() = default;
  virtual bool IsExit() const = 0;
  virtual bool IsEntryTransition() const = 0;
  virtual bool IsAnyStateTransition() const = 0;
  virtual void OnStateEntered() = 0;
  virtual void OnStateExit() = 0;
  virtual void OnStateUpdated() = 0;
};

class IStateMachine {
 public:
  virtual ~IStateMachine() = default;
  virtual SerializedState* DefaultState() const = 0;
  // This and the next two lists are returned by value, so a caller can iterate its copy even if
  // the machine's own list changes. The elements are raw pointers and do not keep the transitions
  // alive.
  virtual std::vector<SerializedTransition*> EntryTransitions() const = 0;
  virtual std::vector<SerializedTransition*> AnyStateTransitionsRecursive() const = 0;
  virtual std::vector<SerializedTransition*> AnyStateTransitions() const = 0;
  virtual SerializedState* FindStateByName(std::string_view uniqueName) const = 0;
  virtual SerializedState* FindState(int guidHash) const = 0;
  virtual bool IsAnyStateTransition(const SerializedTransition* transition) const = 0;
  virtual bool IsEntryTransition(const SerializedTransition* transition) const = 0;
};

}  // namespace Quarn::StateMachine
