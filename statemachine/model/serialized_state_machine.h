// A state machine: a graph of states entered through its ordered entry transitions (else its
// default state), with any-state transitions tested before the current state's own. Owns its
// entry and any-state transitions.
#pragma once

#include <memory>
#include <string_view>
#include <vector>

#include <glm/vec3.hpp>

#include "statemachine/graphs/serialized_graph.h"
#include "statemachine/model/serialized_state.h"
#include "statemachine/model/serialized_transition.h"

namespace Quarn::StateMachine {

class SerializedStateMachine : public Graphs::SerializedGraph, public IStateMachine {
 public:
  SerializedStateMachine() = default;

  SerializedState* DefaultState() const override;
  std::vector<SerializedTransition*> EntryTransitions() const override;
  // Own any-state transitions, then each child machine's, depth first.
  std::vector<SerializedTransition*> AnyStateTransitionsRecursive() const override;
  std::vector<SerializedTransition*> AnyStateTransitions() const override;
  // Over the whole nested tree; a node found that is not a state is an error
  // (InvalidOperationException).
  SerializedState* FindStateByName(std::string_view uniqueName) const override;
  SerializedState* FindState(int guidHash) const override;
  bool IsAnyStateTransition(const SerializedTransition* transition) const override;
  bool IsEntryTransition(const SerializedTransition* transition) const override;
  void AddEntryTransition(std::shared_ptr<SerializedTransition> transition);
  void AddAnyStateTransition(std::shared_ptr<SerializedTransition> transition);

  // The first qualifying entry transition's node, else the default state.
  Graphs::SerializedNode* GetFirstValidNode() override;
  void InstantiateTransitions(Graphs::SerializedGraph& target,
                              engine::HideFlags hideFlags) override;

  // Every parameter wrapper used in the machine: any-state transitions, entry transitions, own
  // states, then child machines.
  void CollectObjectsUsingParameters(std::vector<Parameters::AbstractParameter*>& list);
  // The transitions and states that use the named parameter, in the same order.
  void CollectObjectsUsingParameter(std::string_view name, std::vector<engine::Object*>& list);

  void OnEnable() override;

  ORLIN_REFLECT(SerializedStateMachine);

 protected:
  void OnDestroy() override;

  glm::vec3 anyStatePosition{0.0f};
  glm::vec3 entryPosition{0.0f};
  glm::vec3 exitPosition{0.0f};
  std::vector<std::shared_ptr<SerializedTransition>> entryTransitions;
  std::vector<std::shared_ptr<SerializedTransition>> anyStateTransitions;
};

}  // namespace Quarn::StateMachine

ORLIN_DECLARE_TYPE(Quarn::StateMachine::SerializedStateMachine)
