// The search graph of a graph tree: one node per graph node, its neighbours the next nodes of
// its transitions (parallel transitions to one node make one neighbour).
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <vector>

#include "statemachine/graphs/astar/astar.h"
#include "statemachine/graphs/graph_interfaces.h"

namespace Quarn::Graphs::Astar {

class AstarNode final : public IHasNeighbours<AstarNode> {
 public:
  explicit AstarNode(SerializedNode* graphNode) : node(graphNode) {}

  SerializedNode* Node() const { return node; }
  std::vector<AstarNode*> Neighbors() const override { return neighbors; }
  // Records the transition; adds the neighbour once.
  void AddNeighbor(AstarNode* neighbor, SerializedTransition* transition);
  // The first transition recorded to the neighbour, or none.
  SerializedTransition* GetTransitionToNeighbor(AstarNode* neighbor) const;
  bool HasTransitionTo(AstarNode* neighbor) const {
    return neighborTransition.count(neighbor) != 0;
  }

 private:
  std::vector<AstarNode*> neighbors;
  SerializedNode* node;
  std::map<AstarNode*, std::vector<SerializedTransition*>> neighborTransition;
};

class AstarUtility {
 public:
  AstarUtility() = delete;
  using NodeValidator = std::function<bool(SerializedNode*)>;
  using TransitionValidator = std::function<bool(SerializedTransition*)>;

  // One search node per node of the graph's nested nodes that passes the node filter, joined
  // by the next nodes of the transitions that pass the transition filter (no filter passes
  // everything). Asking a transition for its next node runs its selection, with its effects.
  static std::vector<std::unique_ptr<AstarNode>> CreateGraph(
      IGraph& graph, std::map<SerializedNode*, AstarNode*>& nodesDictionary,
      const NodeValidator& nodeValidator = nullptr,
      const TransitionValidator& transitionValidator = nullptr);
};

}  // namespace Quarn::Graphs::Astar
