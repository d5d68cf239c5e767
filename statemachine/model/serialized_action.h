// The contract of every state action: hooks the state calls while it is current, and the walk
// over the action's parameter wrappers.
#pragma once

#include <memory>
#include <string_view>
#include <vector>

#include "statemachine/graphs/abstract_graph_object.h"
#include "statemachine/model/state_machine_interfaces.h"
#include "statemachine/parameters/abstract_parameter.h"

namespace Quarn::StateMachine {

// The reflection binding flags of the wrapper walk: instance, public and non-public members.
inline constexpr int kParameterBindingFlags = 52;

class SerializedAction : public Graphs::AbstractGraphObject, public IAction {
 public:
  bool Enabled() const { return enabled; }
  void SetEnabled(bool value) { enabled = value; }
  SerializedState* Parent() const override { return parent.Get(); }
  void SetParent(SerializedState* state);
  // The parent state's controller.
  Graphs::GraphController* Controller() const override;

  // A copy with the same name under the cloned state.
  virtual std::shared_ptr<SerializedAction> Instantiate(SerializedState& state,
                                                        engine::HideFlags hideFlags);
  virtual void OnStateEnter() {}
  virtual void OnStateExit() {}
  virtual void OnStateUpdated() {}
  virtual void OnStateFixedUpdated() {}
  virtual void OnStateLateUpdated() {}
  virtual void OnAnimatorIK(int layer) { (void)layer; }
  // Never called: no state or runtime forwards it.
  virtual void OnAnimatorMove() {}
  virtual void CollectObjectsUsingParameters(std::vector<Parameters::AbstractParameter*>& list);
  virtual bool IsUsingParameter(std::string_view name);

  ORLIN_REFLECT(SerializedAction);

 protected:
  SerializedAction() = default;

  bool enabled = true;
  engine::Ref<SerializedState> parent;
  int parameterBindingFlags = kParameterBindingFlags;
};

}  // namespace Quarn::StateMachine

ORLIN_DECLARE_TYPE(Quarn::StateMachine::SerializedAction)
