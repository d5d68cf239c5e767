/*
 * Chooses the next node from an ordered list of outgoing transitions, answers queries about that
 * list and clones the node. Cloning has two steps: Instantiate copies the node into the cloned
 * graph, and InstantiateTransitions refills the copy's list once the nodes of the clone tree
 * exist. The controller is not stored here but read from the root graph at each call, so a change
 * there shows at once.
 */
#include "statemachine/graphs/serialized_node.h"

#include "engine/assets/data_asset_copy.h"
#include "engine/core/exceptions.h"
#include "engine/core/log.h"
#include "engine/runtime/culture.h"
#include "statemachine/graphs/graph_controller.h"
#include "statemachine/graphs/graph_utilities.h"
#include "statemachine/graphs/serialized_graph.h"
#include "statemachine/graphs/serialized_transition.h"

ORLIN_CLASS(Quarn::Graphs::SerializedNode, "Quarn.Graphs.SerializedNode")

namespace Quarn::Graphs {

void SerializedNode::Reflect(engine::ClassBuilder<SerializedNode>& b){
    ORLIN_PROTECTED_FIELDS(b, tag, position, parent, transitions)}

// Asks the root rather than the node's own graph, so a controller set only on a nested graph is
// not seen. A node without a parent has no controller.
GraphController* SerializedNode::Controller() const {
  SerializedGraph* graph = parent.Get();
  return graph ? graph->Root()->Controller() : nullptr;
}

void SerializedNode::SetParent(SerializedGraph* graph) {
  parent = graph;
}

// Not a plain query: the chosen transition gets OnTransitioned. With a muted T1, then T2 to B and
// T3 to C, the result is B, and only T2 is told.
SerializedNode* SerializedNode::GetNextNode() {
  // A list of this call's own: choosing may ask other nodes (entries of nested machines), so a
  // list shared between calls would be overwritten under the caller.
  std::vector<SerializedTransition*> validating;
  validating.reserve(transitions.size());
  // Null entries may go in, since ValidateTransitions passes over them.
  for (const auto& transition : transitions) validating.push_back(transition.get());
  return GraphUtilities::ValidateTransitions(validating);
}

// Compares the destination node only. A transition to a graph that would enter at `node` does not
// count.
bool SerializedNode::HasTransitionToNode(const SerializedNode* node) const {
  for (const auto& transition : transitions)
    if (transition && transition->Destination() == node) return true;
  return false;
}

void SerializedNode::GetTransitionsToNode(std::vector<SerializedTransition*>& list,
                                          const SerializedNode* node) const {
  for (const auto& transition : transitions) {
    // The shared pointer keeps a destroyed transition in memory, so a null test alone would miss
    // it. Either case is logged and skipped, and the search goes on.
    if (!transition || transition->IsDestroyed()) {
      GraphController* owner = Controller();
      engine::Debug::LogError(
          "Transition is null" + Name() + " " + (owner ? owner->Name() : std::string()), this);
      continue;
    }
    if (transition->Destination() == node) list.push_back(transition.get());
  }
}

// Matches the exact graph; a transition into a graph nested inside it is left out.
void SerializedNode::GetTransitionsToGraph(std::vector<SerializedTransition*>& list,
                                           const SerializedGraph* graph) const {
  for (const auto& transition : transitions)
    if (transition && transition->DestinationGraph() == graph) list.push_back(transition.get());
}

// An empty slot name selects the transitions of all slots.
void SerializedNode::GetTransitions(std::vector<SerializedTransition*>& list,
                                    std::string_view slotName) const {
  for (const auto& transition : transitions)
    if (transition && (slotName.empty() || transition->FromSlot() == slotName))
      list.push_back(transition.get());
}

SerializedTransition* SerializedNode::GetTransitionAt(int index) const {
  if (index < 0 || static_cast<std::size_t>(index) >= transitions.size())
    throw engine::ArgumentOutOfRangeException("index");
  return transitions[static_cast<std::size_t>(index)].get();
}

// Equality is decided by the engine's Compare, not by a byte comparison here.
bool SerializedNode::CompareTag(std::string_view other) const {
  return engine::Compare(tag, other) == 0;
}

// Until InstantiateTransitions has run, don't use the transitions of the copy: its list is still
// what the asset copy left there.
std::shared_ptr<SerializedNode> SerializedNode::Instantiate(SerializedGraph& graph,
                                                            engine::HideFlags hideFlags) {
  std::shared_ptr<SerializedNode> copy = engine::CopyAsset(*this);
  if (!copy) return nullptr;
  copy->SetName(Name());
  copy->SetHideFlags(hideFlags);
  copy->parent = &graph;
  return copy;
}

void SerializedNode::InstantiateTransitions(SerializedGraph& graph, SerializedGraph& targetGraph,
                                            SerializedNode& target, engine::HideFlags hideFlags) {
  // Makes a repeated call replace the list instead of doubling it, which matters because the
  // graph's pass visits nested nodes more than once.
  target.transitions.clear();
  for (const auto& transition : transitions) {
    // Dropped entries leave no gap: T1, null, T3 becomes copies of T1 and T3 at indices 0 and 1.
    // Order, and so priority, is kept, but an index may differ from the authored node's.
    if (!transition || transition->IsDestroyed()) continue;
    target.transitions.push_back(transition->Instantiate(graph, targetGraph, hideFlags));
  }
}

void SerializedNode::AddTransition(std::shared_ptr<SerializedTransition> transition) {
  transitions.push_back(std::move(transition));
}

void SerializedNode::OnEnable() {
  AbstractGraphObject::OnEnable();
  // An empty tag gets the same default as a new node.
  if (tag.empty()) tag = "Untagged";
  // Scene data may leave out the source of a node's own transitions: it is the node.
  for (const auto& transition : transitions)
    if (transition && !transition->Source()) transition->SetSource(this);
}

// The graph's OnDestroy handles its nodes and graph transitions, so each node passes destruction
// on to its own transitions here, last to first.
void SerializedNode::OnDestroy() {
  for (auto it = transitions.rbegin(); it != transitions.rend(); ++it)
    if (*it) engine::Object::Destroy(it->get());
}

}  // namespace Quarn::Graphs
