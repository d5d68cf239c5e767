/*
 * Decides from a list of conditions whether a transition may fire, and works out where an exit
 * leads. Enter, update and exit events of the state are passed to the enabled conditions, and
 * Validate() then asks those same conditions. A transition with a destination follows the graph's
 * rule, while an exit is resolved in the graph above the one it leaves. A clone gets its own
 * copies of the conditions.
 */
#include "statemachine/model/serialized_transition.h"

#include <algorithm>

#include "foundation/collections/cached_list.h"
#include "statemachine/graphs/graph_utilities.h"
#include "statemachine/graphs/serialized_node.h"
#include "statemachine/model/serialized_state_machine.h"

ORLIN_CLASS(Quarn::StateMachine::SerializedTransition, "Quarn.StateMachine.SerializedTransition")

namespace Quarn::StateMachine {

void SerializedTransition::Reflect(engine::ClassBuilder<SerializedTransition>& b){
    ORLIN_PROTECTED_FIELDS(b, conditions)}

std::vector<const engine::ClassInfo*> SerializedTransition::ConditionTypes() const {
  return {&engine::ClassOf<Conditions::SerializedCondition>()};
}

Conditions::SerializedCondition* SerializedTransition::GetConditionAt(int index) const {
  if (index < 0 || static_cast<std::size_t>(index) >= conditions.size()) return nullptr;
  return conditions[static_cast<std::size_t>(index)].get();
}

void SerializedTransition::AddCondition(
    std::shared_ptr<Conditions::SerializedCondition> condition) {
  if (condition) condition->SetParent(this);
  conditions.push_back(std::move(condition));
}

// With no conditions, or with all of them disabled, the result is true and the transition is
// unconditional. Conditions after the first failing one are not asked, so a condition cannot count
// on being evaluated on every check.
bool SerializedTransition::Validate() {
  for (const auto& condition : conditions) {
    if (!condition || !condition->Enabled()) continue;
    if (!condition->Validate()) return false;
  }
  return true;
}

void SerializedTransition::OnTransitioned() {
  for (const auto& condition : conditions)
    if (condition) condition->OnTransitioned();
}

void SerializedTransition::OnStateEntered() {
  for (const auto& condition : conditions)
    if (condition && condition->Enabled()) condition->OnStateEntered();
}

void SerializedTransition::OnStateUpdated() {
  for (const auto& condition : conditions)
    if (condition && condition->Enabled()) condition->OnStateUpdated();
}

void SerializedTransition::OnStateExit() {
  for (const auto& condition : conditions)
    if (condition && condition->Enabled()) condition->OnStateExit();
}

// The source test sets an exit apart from a blank transition, in which all four references are
// unset.
bool SerializedTransition::IsExit() const {
  return !destinationGraph.IsSet() && !destination.IsSet() &&
         (source.IsSet() || sourceGraph.IsSet());
}

// Membership decides, not the link alone: the machine looks for this very object in its entry
// list, so a transition that merely has the machine as its source graph does not count.
bool SerializedTransition::IsEntryTransition() const {
  auto* machine = dynamic_cast<SerializedStateMachine*>(sourceGraph.Get());
  return machine && machine->IsEntryTransition(this);
}

bool SerializedTransition::IsAnyStateTransition() const {
  auto* machine = dynamic_cast<SerializedStateMachine*>(sourceGraph.Get());
  return machine && machine->IsAnyStateTransition(this);
}

Graphs::SerializedNode* SerializedTransition::GetNextNode() {
  if (!IsExit()) return Graphs::SerializedTransition::GetNextNode();
  if (resolvingExit_) return nullptr;
  Graphs::SerializedGraph* left = nullptr;   // the graph the transition leaves
  Graphs::SerializedGraph* above = nullptr;  // the graph it continues in
  if (Graphs::SerializedNode* node = source.Get()) {
    left = node->Parent();
    if (!left) return nullptr;
    // For a state in machine B nested in A, left is B and above is A. For a state directly in the
    // root A, both are A, so the exit leads back into A itself.
    above = left->Parent() ? left->Parent() : left;
  } else {
    left = sourceGraph.Get();
    above = left ? left->Parent() : nullptr;
    // An exit that starts from a graph and not from a node has no such fallback: at the top level
    // there is nothing to continue in, and the result is null.
    if (!above) return nullptr;
  }
  resolvingExit_ = true;
  // The destructor clears the flag on every way out, exceptions included. A flag left set would
  // make each later exit of this transition resolve to null.
  struct Reset {
    bool& flag;
    ~Reset() { flag = false; }
  } reset{resolvingExit_};
  auto leaving = CachedList<Graphs::SerializedTransition*>::Get();
  above->GetGraphTransitions(*leaving, left);
  Graphs::SerializedNode* next = Graphs::GraphUtilities::ValidateTransitions(*leaving);
  // Transitions that leave the nested graph come first, and the upper graph's own starting node is
  // the fallback. The flag is still set during that second search, so an entry search that meets
  // this exit again gets null from it.
  return next ? next : above->GetFirstValidNode();
}

std::shared_ptr<Graphs::SerializedTransition> SerializedTransition::Instantiate(
    Graphs::SerializedGraph& sourceGraphArg, Graphs::SerializedGraph& clonedGraph,
    engine::HideFlags hideFlags) {
  std::shared_ptr<Graphs::SerializedTransition> copy =
      Graphs::SerializedTransition::Instantiate(sourceGraphArg, clonedGraph, hideFlags);
  auto* transition = dynamic_cast<SerializedTransition*>(copy.get());
  if (!transition) return copy;
  // The base clone already has its condition slots, and each is overwritten at the same index with
  // a copy that belongs to the new transition.
  for (std::size_t i = 0; i < conditions.size() && i < transition->conditions.size(); ++i)
    transition->conditions[i] =
        conditions[i] ? conditions[i]->Instantiate(*transition, hideFlags) : nullptr;
  return copy;
}

// Disabled conditions are included, because one enabled later in a clone needs its wrappers bound
// to the clone's parameters too.
void SerializedTransition::CollectObjectsUsingParameters(
    std::vector<Parameters::AbstractParameter*>& list) {
  for (const auto& condition : conditions)
    if (condition) condition->CollectObjectsUsingParameters(list);
}

bool SerializedTransition::IsUsingParameter(std::string_view name) {
  return std::any_of(conditions.begin(), conditions.end(), [name](const auto& condition) {
    return condition && condition->IsUsingParameter(name);
  });
}

void SerializedTransition::OnEnable() {
  Graphs::SerializedTransition::OnEnable();
  // Only conditions without a parent are adopted; one that already has an owner keeps it.
  for (const auto& condition : conditions)
    if (condition && !condition->ParentObject()) condition->SetParent(this);
}

void SerializedTransition::OnDestroy() {
  for (auto it = conditions.rbegin(); it != conditions.rend(); ++it)
    if (*it) engine::Object::Destroy(it->get());
  Graphs::SerializedTransition::OnDestroy();
}

}  // namespace Quarn::StateMachine
