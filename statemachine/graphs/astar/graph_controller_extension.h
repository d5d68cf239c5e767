// The fewest-step path between two nodes of a graph tree.
#pragma once

#include <vector>

#include "statemachine/graphs/astar/astar_node.h"

namespace Quarn::Graphs {

class GraphControllerExtension {
 public:
  GraphControllerExtension() = delete;

  // Appends the path from `from` to `to` (both included) to `list`; nothing when there is
  // none. A start or end outside the tree is logged and leaves the list as it was.
  static void GetPath(IGraph& graph, std::vector<SerializedNode*>& list, SerializedNode* from,
                      SerializedNode* to);
  // 1 for a step along a transition, else the largest single-precision float.
  static double Distance(Astar::AstarNode* a, Astar::AstarNode* b);
  static double Estimate(Astar::AstarNode* node);
  static bool ValidateNode(SerializedNode* node);
  static bool ValidateTransition(SerializedTransition* transition);
};

}  // namespace Quarn::Graphs
