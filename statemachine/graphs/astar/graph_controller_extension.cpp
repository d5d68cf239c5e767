/*
 * Finds a path by building a temporary search graph, looking up both ends in it and running A*
 * over it. Every link costs 1, so the cheapest path is the one with the fewest steps. If `from`
 * and `to` are the same node, that node is appended once.
 */
#include "statemachine/graphs/astar/graph_controller_extension.h"

#include <algorithm>
#include <limits>

#include "engine/core/log.h"

namespace Quarn::Graphs {

double GraphControllerExtension::Distance(Astar::AstarNode* a, Astar::AstarNode* b) {
  return a->HasTransitionTo(b) ? 1.0 : static_cast<double>(std::numeric_limits<float>::max());
}

double GraphControllerExtension::Estimate(Astar::AstarNode*) {
  // A constant raises every queued extension equally, so the order depends on step count alone and
  // the search spreads out breadth first.
  return 1.0;
}

bool GraphControllerExtension::ValidateNode(SerializedNode*) {
  return true;
}

bool GraphControllerExtension::ValidateTransition(SerializedTransition*) {
  return true;
}

void GraphControllerExtension::GetPath(IGraph& graph, std::vector<SerializedNode*>& list,
                                       SerializedNode* from, SerializedNode* to) {
  std::map<SerializedNode*, Astar::AstarNode*> nodes;
  // Must stay alive until the steps are read, since it owns the nodes that the map and the path
  // point to.
  const auto searchGraph =
      Astar::AstarUtility::CreateGraph(graph, nodes, &ValidateNode, &ValidateTransition);
  const auto start = nodes.find(from);
  if (start == nodes.end()) {
    engine::Debug::LogError("Start node not found");
    return;
  }
  const auto end = nodes.find(to);
  if (end == nodes.end()) {
    engine::Debug::LogError("End node not found");
    return;
  }
  const auto path =
      Astar::Astar::FindPath<Astar::AstarNode*>(start->second, end->second, &Distance, &Estimate);
  if (!path) return;
  // The path walks back from its last step; only the appended steps are turned round, so that
  // what the list held before stays as it was.
  const auto first = static_cast<std::ptrdiff_t>(list.size());
  for (Astar::AstarNode* step : path->Steps()) list.push_back(step->Node());
  // With X already in the list and a path A, B, C, the list reads X, C, B, A before this and X, A,
  // B, C after.
  std::reverse(list.begin() + first, list.end());
}

}  // namespace Quarn::Graphs
