// The state machine's transition: a graph transition that fires when all its enabled
// conditions hold. Owns its conditions.
#pragma once

#include <memory>
#include <string_view>
#include <vector>

#include "statemachine/conditions/serialized_condition.h"
#include "statemachine/graphs/serialized_transition.h"
#include "statemachine/model/state_machine_interfaces.h"

namespace Quarn::StateMachine {

class SerializedTransition : public Graphs::SerializedTransition,
                             public IConditionalObject,
                             public ITransition {
 public:
  SerializedTransition() = default;

  std::vector<const engine::ClassInfo*> ConditionTypes() const override;
  int NumConditions() const override { return static_cast<int>(conditions.size()); }
  // Null outside the list.
  Conditions::SerializedCondition* GetConditionAt(int index) const;
  void AddCondition(std::shared_ptr<Conditions::SerializedCondition> condition);
  const std::vector<std::shared_ptr<Conditions::SerializedCondition>>& ConditionList() const {
    return conditions;
  }

  // Every enabled condition holds (in list order, stopping at the first that does not).
  bool Validate() override;
  // Every condition, enabled or not, is told.
  void OnTransitioned() override;
  // Exit transitions leave the graph they are in; every other one follows the graph rule.
  Graphs::SerializedNode* GetNextNode() override;
  std::shared_ptr<Graphs::SerializedTransition> Instantiate(Graphs::SerializedGraph& sourceGraph,
                                                            Graphs::SerializedGraph& clonedGraph,
                                                            engine::HideFlags hideFlags) override;

  // Neither a destination nor a destination graph, and a source node or source graph.
  bool IsExit() const override;
  bool IsEntryTransition() const override;
  bool IsAnyStateTransition() const override;
  void OnStateEntered() override;
  void OnStateUpdated() override;
  void OnStateExit() override;

  void CollectObjectsUsingParameters(std::vector<Parameters::AbstractParameter*>& list);
  bool IsUsingParameter(std::string_view name);

  void OnEnable() override;

  ORLIN_REFLECT(SerializedTransition);

 protected:
  void OnDestroy() override;

  std::vector<std::shared_ptr<Conditions::SerializedCondition>> conditions;

 private:
  // Set while this transition resolves its exit, so that a search that meets it again (an exit
  // that is itself one of the graph transitions it collects) passes it over instead of
  // recursing.
  bool resolvingExit_ = false;
};

}  // namespace Quarn::StateMachine

ORLIN_DECLARE_TYPE(Quarn::StateMachine::SerializedTransition)
