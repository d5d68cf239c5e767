// The contract of every transition condition: a yes-or-no question asked each frame, with hooks
// from the moment its state is entered until it is left, and the walk over its parameter
// wrappers.
#pragma once

#include <memory>
#include <string_view>
#include <vector>

#include "statemachine/graphs/abstract_graph_object.h"
#include "statemachine/model/state_machine_interfaces.h"
#include "statemachine/parameters/abstract_parameter.h"

namespace Quarn::StateMachine::Conditions {

class ICondition {
 public:
  virtual ~ICondition() = default;
  virtual void OnStateEntered() = 0;
  virtual void OnStateUpdated() = 0;
  virtual void OnStateExit() = 0;
  virtual bool Validate() = 0;
  virtual void OnTransitioned() = 0;
};

// Carried by every condition of the library.
class IStateMachineCondition {
 public:
  virtual ~IStateMachineCondition() = default;
};

class SerializedCondition : public Graphs::AbstractGraphObject, public ICondition {
 public:
  bool Enabled() const { return enabled; }
  void SetEnabled(bool value) { enabled = value; }
  // The holding object as a holder of conditions; null when it is not one.
  IConditionalObject* Parent() const;
  engine::Object* ParentObject() const { return parent.Get(); }
  void SetParent(engine::Object* holder);
  Graphs::GraphController* Controller() const override;

  void OnStateEntered() override {}
  void OnStateUpdated() override {}
  void OnStateExit() override {}
  bool Validate() override { return true; }
  void OnTransitioned() override {}
  // A copy with the same name under `holder` (the cloned transition).
  virtual std::shared_ptr<SerializedCondition> Instantiate(engine::Object& holder,
                                                           engine::HideFlags hideFlags);

  void CollectObjectsUsingParameters(std::vector<Parameters::AbstractParameter*>& list);
  bool IsUsingParameter(std::string_view name);

  ORLIN_REFLECT(SerializedCondition);

 protected:
  SerializedCondition() = default;

  bool enabled = true;
  engine::Ref<engine::Object> parent;
  int parameterBindingFlags = 52;
};

}  // namespace Quarn::StateMachine::Conditions

ORLIN_DECLARE_TYPE(Quarn::StateMachine::Conditions::SerializedCondition)
