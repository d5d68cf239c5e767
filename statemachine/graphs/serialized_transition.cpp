/*
 * Resolves where a transition leads and copies transitions from an authored tree into its clone.
 * Instantiate flattens both trees into lists and replaces each reference by the entry at the same
 * index on the cloned side. Both trees must therefore have the same shape, with their nodes in
 * place, before it is called. A reference to something outside the authored tree comes out null.
 */
#include "statemachine/graphs/serialized_transition.h"

#include <algorithm>

#include "engine/assets/data_asset_copy.h"
#include "statemachine/graphs/graph_controller.h"
#include "statemachine/graphs/serialized_graph.h"
#include "statemachine/graphs/serialized_node.h"

ORLIN_CLASS(Quarn::Graphs::SerializedTransition, "Quarn.Graphs.SerializedTransition")

namespace Quarn::Graphs {

void SerializedTransition::Reflect(engine::ClassBuilder<SerializedTransition>& b){
    ORLIN_PROTECTED_FIELDS(b, source, destination, sourceGraph, destinationGraph, fromSlot, toSlot,
                           uniqueNameHash, solo, mute, tag)}

// A source node decides even if its answer is null; the source graph is asked only when there is
// no source node. That graph's own controller is used, not its root's.
GraphController* SerializedTransition::Controller() const {
  if (SerializedNode* node = source.Get()) return node->Controller();
  if (SerializedGraph* graph = sourceGraph.Get()) return graph->Controller();
  return nullptr;
}

void SerializedTransition::SetSource(SerializedNode* node) {
  source = node;
}
void SerializedTransition::SetDestination(SerializedNode* node) {
  destination = node;
}
void SerializedTransition::SetSourceGraph(SerializedGraph* graph) {
  sourceGraph = graph;
}
void SerializedTransition::SetDestinationGraph(SerializedGraph* graph) {
  destinationGraph = graph;
}

// When a destination graph is set but has no valid node, the result is null, with no fallback to
// `destination`. The choosing node then tries its next transition.
SerializedNode* SerializedTransition::GetNextNode() {
  if (SerializedGraph* graph = destinationGraph.Get()) return graph->GetFirstValidNode();
  return destination.Get();
}

namespace {

// The entry of `to` at the position of `item` in `from`; null when it is not there.
template <class T>
T* MapByIndex(T* item, const std::vector<T*>& from, const std::vector<T*>& to) {
  // Has to come before the search: the lists can hold null entries, and a null item would match
  // one of them.
  if (!item) return nullptr;
  const auto at = std::find(from.begin(), from.end(), item);
  if (at == from.end()) return nullptr;
  // An item at index 2 of `from` maps to to[2]; if `to` has just two entries, the result is null.
  const auto index = static_cast<std::size_t>(at - from.begin());
  return index < to.size() ? to[index] : nullptr;
}

}  // namespace

std::shared_ptr<SerializedTransition> SerializedTransition::Instantiate(
    SerializedGraph& sourceGraphArg, SerializedGraph& clonedGraph, engine::HideFlags hideFlags) {
  // Starts from the roots because a transition may lead to a node or graph in another branch of
  // the tree.
  SerializedGraph* authoredRoot = sourceGraphArg.Root();
  SerializedGraph* clonedRoot = clonedGraph.Root();
  std::vector<SerializedGraph*> authoredGraphs = authoredRoot->GraphsRecursive();
  // Each addition to one list needs its counterpart in the other, or the indices drift apart. With
  // three graphs below the root, this pair sits at index 3 and the roots at index 4. Duplicates do
  // no harm, as the search takes the first match.
  authoredGraphs.push_back(&sourceGraphArg);
  std::vector<SerializedGraph*> clonedGraphs = clonedRoot->GraphsRecursive();
  clonedGraphs.push_back(&clonedGraph);
  // The roots themselves (a transition of the root whose source graph is the root).
  authoredGraphs.push_back(authoredRoot);
  clonedGraphs.push_back(clonedRoot);
  const std::vector<SerializedNode*> authoredNodes = authoredRoot->NodesRecursive();
  const std::vector<SerializedNode*> clonedNodes = clonedRoot->NodesRecursive();

  std::shared_ptr<SerializedTransition> copy = engine::CopyAsset(*this);
  if (!copy) return nullptr;
  copy->SetName(Name());
  copy->SetHideFlags(hideFlags);
  // The lookups read this transition's references, which point into the authored tree, and write
  // the matches to the copy.
  copy->source = MapByIndex(source.Get(), authoredNodes, clonedNodes);
  copy->destination = MapByIndex(destination.Get(), authoredNodes, clonedNodes);
  copy->destinationGraph = MapByIndex(destinationGraph.Get(), authoredGraphs, clonedGraphs);
  copy->sourceGraph = MapByIndex(sourceGraph.Get(), authoredGraphs, clonedGraphs);
  return copy;
}

void SerializedTransition::OnEnable() {
  AbstractGraphObject::OnEnable();
  // GetTransitions compares slot names exactly, so a transition with an empty slot would be missed
  // by a query for "Out".
  if (fromSlot.empty()) fromSlot = "Out";
  if (toSlot.empty()) toSlot = "In";
}

}  // namespace Quarn::Graphs
