/*
 * Turns a graph tree into the nodes and links that the A* search walks. CreateGraph first makes a
 * search node for each accepted graph node, then joins them through AddNeighbor. The returned list
 * owns the search nodes; the dictionary and the neighbour links are raw pointers into it and are
 * valid only while it lives.
 */
#include "statemachine/graphs/astar/astar_node.h"

#include <algorithm>

#include "engine/core/log.h"
#include "statemachine/graphs/serialized_node.h"
#include "statemachine/graphs/serialized_transition.h"

namespace Quarn::Graphs::Astar {

void AstarNode::AddNeighbor(AstarNode* neighbor, SerializedTransition* transition) {
  neighborTransition[neighbor].push_back(transition);
  // Two transitions from A to B are both recorded above, but B is listed once, so the search
  // queues it once per visit to A.
  if (std::find(neighbors.begin(), neighbors.end(), neighbor) == neighbors.end())
    neighbors.push_back(neighbor);
}

SerializedTransition* AstarNode::GetTransitionToNeighbor(AstarNode* neighbor) const {
  const auto it = neighborTransition.find(neighbor);
  return it == neighborTransition.end() || it->second.empty() ? nullptr : it->second.front();
}

std::vector<std::unique_ptr<AstarNode>> AstarUtility::CreateGraph(
    IGraph& graph, std::map<SerializedNode*, AstarNode*>& nodesDictionary,
    const NodeValidator& nodeValidator, const TransitionValidator& transitionValidator) {
  nodesDictionary.clear();
  std::vector<std::unique_ptr<AstarNode>> list;
  for (SerializedNode* node : graph.NodesRecursive()) {
    if (!node || (nodeValidator && !nodeValidator(node))) continue;
    list.push_back(std::make_unique<AstarNode>(node));
    nodesDictionary[node] = list.back().get();
  }
  // Linking waits until the dictionary is full, because a transition may lead to a node that comes
  // later in the list.
  for (const auto& searchNode : list) {
    std::vector<SerializedTransition*> transitions;
    searchNode->Node()->GetTransitions(transitions, "");
    for (SerializedTransition* transition : transitions) {
      if (transitionValidator && !transitionValidator(transition)) continue;
      SerializedNode* next = transition->GetNextNode();
      if (!next) continue;
      const auto found = nodesDictionary.find(next);
      // A target turned down by the node filter also ends here: the transition is logged and
      // skipped, and the rest are still linked.
      if (found == nodesDictionary.end()) {
        engine::Debug::LogError(
            "target node was not found in the list of valid nodes, broken transition: " +
            transition->UniqueName());
        continue;
      }
      searchNode->AddNeighbor(found->second, transition);
    }
  }
  return list;
}

}  // namespace Quarn::Graphs::Astar
