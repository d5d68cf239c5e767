/*
 * Adds entry transitions and any-state transitions to a graph and answers queries for the machine
 * and the machines nested in it. Both kinds of transition start from the machine itself instead of
 * a node, so each needs its source graph set, either when it is added or when the machine is
 * enabled. Listing any-state transitions and collecting parameter users recurse into child graphs
 * that are machines. Cloning fills the target's two lists slot by slot.
 */
#include "statemachine/model/serialized_state_machine.h"

#include <algorithm>

#include "engine/core/exceptions.h"
#include "statemachine/graphs/graph_utilities.h"

ORLIN_CLASS(Quarn::StateMachine::SerializedStateMachine,
            "Quarn.StateMachine.SerializedStateMachine")

namespace Quarn::StateMachine {

void SerializedStateMachine::Reflect(engine::ClassBuilder<SerializedStateMachine>& b) {
  ORLIN_PROTECTED_FIELDS(b, anyStatePosition, entryPosition, exitPosition, entryTransitions,
                         anyStateTransitions)
}

namespace {

// The pointers are borrowed and keep the list's order. An empty slot comes out as null instead of
// being dropped, so users of the result must expect nulls.
std::vector<SerializedTransition*> Raw(
    const std::vector<std::shared_ptr<SerializedTransition>>& list) {
  std::vector<SerializedTransition*> out;
  out.reserve(list.size());
  for (const auto& t : list) out.push_back(t.get());
  return out;
}

// The leading test matters because the lists may have empty slots: without it, asking about null
// would match one of them.
bool Holds(const std::vector<std::shared_ptr<SerializedTransition>>& list,
           const SerializedTransition* transition) {
  return transition && std::any_of(list.begin(), list.end(),
                                   [transition](const auto& t) { return t.get() == transition; });
}

// Keeps a miss apart from a wrong kind of node. A miss passes through as null, whereas a node of
// another kind throws, so a caller that tests for null does not take one for the other.
SerializedState* AsState(Graphs::SerializedNode* node) {
  if (!node) return nullptr;
  auto* state = dynamic_cast<SerializedState*>(node);
  if (!state)
    throw engine::InvalidOperationException("The node '" + node->Name() + "' is not a state");
  return state;
}

}  // namespace

// Unlike the Find methods, this gives null and does not throw when the default node is not a
// state.
SerializedState* SerializedStateMachine::DefaultState() const {
  return dynamic_cast<SerializedState*>(DefaultNode());
}

std::vector<SerializedTransition*> SerializedStateMachine::EntryTransitions() const {
  return Raw(entryTransitions);
}

std::vector<SerializedTransition*> SerializedStateMachine::AnyStateTransitions() const {
  return Raw(anyStateTransitions);
}

std::vector<SerializedTransition*> SerializedStateMachine::AnyStateTransitionsRecursive() const {
  std::vector<SerializedTransition*> out = Raw(anyStateTransitions);
  // A machine holding A, with one child holding B whose own child holds C, and a second child
  // holding D, gives A, B, C, D. A child graph that is not a machine is skipped along with
  // anything below it.
  for (const auto& child : childGraphs) {
    auto* machine = dynamic_cast<SerializedStateMachine*>(child.get());
    if (!machine) continue;
    std::vector<SerializedTransition*> below = machine->AnyStateTransitionsRecursive();
    out.insert(out.end(), below.begin(), below.end());
  }
  return out;
}

SerializedState* SerializedStateMachine::FindStateByName(std::string_view uniqueName) const {
  return AsState(FindNodeByName(uniqueName));
}

SerializedState* SerializedStateMachine::FindState(int guidHash) const {
  return AsState(FindNode(guidHash));
}

bool SerializedStateMachine::IsAnyStateTransition(const SerializedTransition* transition) const {
  return Holds(anyStateTransitions, transition);
}

bool SerializedStateMachine::IsEntryTransition(const SerializedTransition* transition) const {
  return Holds(entryTransitions, transition);
}

void SerializedStateMachine::AddEntryTransition(std::shared_ptr<SerializedTransition> transition) {
  // The transition finds its machine through this link when asked whether it is an entry
  // transition or where an exit leads. A null transition is stored as an empty slot.
  if (transition) transition->SetSourceGraph(this);
  entryTransitions.push_back(std::move(transition));
}

void SerializedStateMachine::AddAnyStateTransition(
    std::shared_ptr<SerializedTransition> transition) {
  if (transition) transition->SetSourceGraph(this);
  anyStateTransitions.push_back(std::move(transition));
}

// Used for starting the machine and also by an exit from a nested graph that finds no qualifying
// transition above it. Without a qualifying entry the result is whatever DefaultNode() gives, null
// included.
Graphs::SerializedNode* SerializedStateMachine::GetFirstValidNode() {
  if (Graphs::SerializedNode* entry =
          Graphs::GraphUtilities::ValidateTransitions(Raw(entryTransitions)))
    return entry;
  return DefaultNode();
}

void SerializedStateMachine::InstantiateTransitions(Graphs::SerializedGraph& target,
                                                    engine::HideFlags hideFlags) {
  // The base class does not know the two lists declared here, so they are cloned separately after
  // its own work.
  Graphs::SerializedGraph::InstantiateTransitions(target, hideFlags);
  auto* machine = dynamic_cast<SerializedStateMachine*>(&target);
  if (!machine) return;
  auto cloneInto = [&](const std::vector<std::shared_ptr<SerializedTransition>>& from,
                       std::vector<std::shared_ptr<SerializedTransition>>& to) {
    // Each copy goes to the index of its original, which keeps the order of the entry transitions.
    // Instantiate returns the graph-level type, hence the cast, and an empty slot stays empty.
    for (std::size_t i = 0; i < from.size() && i < to.size(); ++i)
      to[i] = from[i] ? std::dynamic_pointer_cast<SerializedTransition>(
                            from[i]->Instantiate(*this, target, hideFlags))
                      : nullptr;
  };
  cloneInto(anyStateTransitions, machine->anyStateTransitions);
  cloneInto(entryTransitions, machine->entryTransitions);
}

// The controller re-points the wrappers of a clone from this list, so a wrapper left out here
// would go on referring to an authored parameter.
void SerializedStateMachine::CollectObjectsUsingParameters(
    std::vector<Parameters::AbstractParameter*>& list) {
  for (const auto& t : anyStateTransitions)
    if (t && !t->IsDestroyed()) t->CollectObjectsUsingParameters(list);
  for (const auto& t : entryTransitions)
    if (t && !t->IsDestroyed()) t->CollectObjectsUsingParameters(list);
  for (const auto& node : nodes)
    if (auto* state = dynamic_cast<SerializedState*>(node.get()))
      state->CollectObjectsUsingParameters(list);
  for (const auto& child : childGraphs)
    if (auto* machine = dynamic_cast<SerializedStateMachine*>(child.get()))
      machine->CollectObjectsUsingParameters(list);
}

// A state adds itself when something in it uses the parameter, but a machine does not: only its
// transitions and states, and those of its child machines, are listed.
void SerializedStateMachine::CollectObjectsUsingParameter(std::string_view name,
                                                          std::vector<engine::Object*>& list) {
  for (const auto& t : anyStateTransitions)
    if (t && !t->IsDestroyed() && t->IsUsingParameter(name)) list.push_back(t.get());
  for (const auto& t : entryTransitions)
    if (t && !t->IsDestroyed() && t->IsUsingParameter(name)) list.push_back(t.get());
  for (const auto& node : nodes)
    if (auto* state = dynamic_cast<SerializedState*>(node.get()))
      state->CollectObjectsUsingParameter(name, list);
  for (const auto& child : childGraphs)
    if (auto* machine = dynamic_cast<SerializedStateMachine*>(child.get()))
      machine->CollectObjectsUsingParameter(name, list);
}

void SerializedStateMachine::OnEnable() {
  // The loops after the base call fill in only missing source graphs, so a transition already tied
  // to a graph keeps it. They serve lists that were filled by loading and not through the Add
  // methods.
  Graphs::SerializedGraph::OnEnable();
  // Entry and any-state transitions leave the machine that holds them.
  for (const auto& t : entryTransitions)
    if (t && !t->SourceGraph()) t->SetSourceGraph(this);
  for (const auto& t : anyStateTransitions)
    if (t && !t->SourceGraph()) t->SetSourceGraph(this);
}

void SerializedStateMachine::OnDestroy() {
  // Destroyed transitions stay in the vectors, which is why the collecting loops test
  // IsDestroyed() as well as null.
  for (auto it = entryTransitions.rbegin(); it != entryTransitions.rend(); ++it)
    if (*it) engine::Object::Destroy(it->get());
  for (auto it = anyStateTransitions.rbegin(); it != anyStateTransitions.rend(); ++it)
    if (*it) engine::Object::Destroy(it->get());
  Graphs::SerializedGraph::OnDestroy();
}

}  // namespace Quarn::StateMachine
