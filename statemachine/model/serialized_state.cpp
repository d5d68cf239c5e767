/*
 * Runs a state's actions and passes its events on to its outgoing transitions. Enter, exit and
 * update reach the actions first and the transitions afterwards, while late update, fixed update
 * and IK reach actions only. Disabled actions get no events but still count in parameter queries.
 * An empty slot in the action list is allowed and keeps its position, so every loop tests for
 * null.
 */
#include "statemachine/model/serialized_state.h"

#include "engine/core/log.h"
#include "statemachine/model/serialized_state_machine.h"
#include "statemachine/model/serialized_transition.h"

ORLIN_CLASS(Quarn::StateMachine::SerializedState, "Quarn.StateMachine.SerializedState")

namespace Quarn::StateMachine {

void SerializedState::Reflect(engine::ClassBuilder<SerializedState>& b){
    ORLIN_PROTECTED_FIELDS(b, actions)}

std::vector<const engine::ClassInfo*> SerializedState::ActionTypes() const {
  return {&engine::ClassOf<SerializedAction>()};
}

SerializedStateMachine* SerializedState::ParentStateMachine() const {
  return dynamic_cast<SerializedStateMachine*>(Parent());
}

// The slot is returned as it is, so an index inside the list can still give null or an action that
// is already destroyed. GetAction filters both out.
SerializedAction* SerializedState::GetActionAt(int index) const {
  if (index < 0 || static_cast<std::size_t>(index) >= actions.size()) return nullptr;
  return actions[static_cast<std::size_t>(index)].get();
}

// A null action is appended as an empty slot. The parent has to be set before the move, which
// leaves the argument empty.
void SerializedState::AddAction(std::shared_ptr<SerializedAction> action) {
  if (action) action->SetParent(this);
  actions.push_back(std::move(action));
}

template <class F>
void SerializedState::ForEachAction(F&& f) const {
  // By index: an action may change the list it is called from.
  for (std::size_t i = 0; i < actions.size(); ++i) {
    // The copied pointer keeps the action alive through its own hook even if the hook drops it
    // from the list. The size is read again on each pass, so with two actions, one appended by the
    // first action's hook is reached at i = 2 in the same round.
    std::shared_ptr<SerializedAction> action = actions[i];
    if (action && !action->IsDestroyed() && action->Enabled()) f(*action);
  }
}

template <class F>
void SerializedState::ForEachTransition(F&& f) const {
  for (std::size_t i = 0; i < transitions.size(); ++i) {
    auto* transition = dynamic_cast<SerializedTransition*>(transitions[i].get());
    if (transition && !transition->IsDestroyed()) f(*transition);
  }
}

void SerializedState::OnEnter() {
  // Every action finishes its hook before the first transition is told, so a condition that reacts
  // to the entry sees what the actions have just changed.
  ForEachAction([](SerializedAction& a) { a.OnStateEnter(); });
  ForEachTransition([](SerializedTransition& t) { t.OnStateEntered(); });
}

void SerializedState::OnExit() {
  ForEachAction([](SerializedAction& a) { a.OnStateExit(); });
  ForEachTransition([](SerializedTransition& t) { t.OnStateExit(); });
}

void SerializedState::OnUpdate() {
  ForEachAction([](SerializedAction& a) { a.OnStateUpdated(); });
  ForEachTransition([](SerializedTransition& t) { t.OnStateUpdated(); });
}

void SerializedState::OnLateUpdate() {
  ForEachAction([](SerializedAction& a) { a.OnStateLateUpdated(); });
}

void SerializedState::OnFixedUpdate() {
  ForEachAction([](SerializedAction& a) { a.OnStateFixedUpdated(); });
}

void SerializedState::OnAnimatorIK(int layer) {
  ForEachAction([layer](SerializedAction& a) { a.OnAnimatorIK(layer); });
}

void SerializedState::CollectObjectsUsingParameters(
    std::vector<Parameters::AbstractParameter*>& list) {
  // Disabled actions are included, unlike in ForEachAction. A controller's clone re-points its
  // wrappers from this list, and an action enabled later must not still refer to an authored
  // parameter.
  for (const auto& action : actions)
    if (action && !action->IsDestroyed()) action->CollectObjectsUsingParameters(list);
  ForEachTransition([&list](SerializedTransition& t) { t.CollectObjectsUsingParameters(list); });
}

void SerializedState::CollectObjectsUsingParameter(std::string_view name,
                                                   std::vector<engine::Object*>& list) {
  bool used = false;
  // Each using transition is added once, and the state once at the end however many users it has.
  // With two using transitions and one using action, the list grows by three entries.
  ForEachTransition([&](SerializedTransition& t) {
    if (!t.IsUsingParameter(name)) return;
    list.push_back(&t);
    used = true;
  });
  for (const auto& action : actions)
    if (action && !action->IsDestroyed() && action->IsUsingParameter(name)) used = true;
  if (used) list.push_back(this);
}

bool SerializedState::IsUsingParameter(std::string_view name) {
  for (const auto& action : actions)
    if (action && !action->IsDestroyed() && action->IsUsingParameter(name)) return true;
  bool used = false;
  // The walk cannot stop early, but the short circuit spares the remaining transitions the query
  // once one has matched.
  ForEachTransition([&](SerializedTransition& t) { used = used || t.IsUsingParameter(name); });
  return used;
}

std::shared_ptr<Graphs::SerializedNode> SerializedState::Instantiate(Graphs::SerializedGraph& graph,
                                                                     engine::HideFlags hideFlags) {
  std::shared_ptr<Graphs::SerializedNode> copy =
      Graphs::SerializedNode::Instantiate(graph, hideFlags);
  auto* state = dynamic_cast<SerializedState*>(copy.get());
  if (!state) return copy;
  // The slots being replaced are those the base clone already has and none are added, hence the
  // bound on both sizes.
  for (std::size_t i = 0; i < actions.size() && i < state->actions.size(); ++i) {
    if (!actions[i] || actions[i]->IsDestroyed()) {
      engine::Debug::LogError("Trying to instantiate a empty action at index " + std::to_string(i) +
                              " : " + Name());
      // The clone keeps an empty slot, as the authored state has.
      state->actions[i] = nullptr;
      continue;
    }
    state->actions[i] = actions[i]->Instantiate(*state, hideFlags);
  }
  return copy;
}

void SerializedState::OnEnable() {
  Graphs::SerializedNode::OnEnable();
  // Only actions without a parent are adopted, so one that already names a state keeps it.
  for (const auto& action : actions)
    if (action && !action->Parent()) action->SetParent(this);
}

void SerializedState::OnDestroy() {
  // Actions go in reverse list order, and all of them before the base node is torn down.
  for (auto it = actions.rbegin(); it != actions.rend(); ++it)
    if (*it) engine::Object::Destroy(it->get());
  Graphs::SerializedNode::OnDestroy();
}

}  // namespace Quarn::StateMachine
