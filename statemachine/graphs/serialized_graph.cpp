/*
 * Lists and searches a tree of graphs, clones it and destroys what it owns. The searches build on
 * NodesRecursive and GraphsRecursive, which walk the tree in different orders. Cloning takes two
 * passes: Instantiate copies graphs and nodes, then InstantiateTransitions walks the authored tree
 * and the clone side by side and fills in the transitions, which need their target nodes to exist.
 * Both passes pair objects by position, so neither tree may be reordered between them.
 */
#include "statemachine/graphs/serialized_graph.h"

#include <algorithm>
#include <deque>

#include "engine/assets/data_asset_copy.h"
#include "engine/core/exceptions.h"
#include "foundation/utilities/quarn_tools.h"
#include "statemachine/graphs/graph_controller.h"
#include "statemachine/graphs/serialized_node.h"
#include "statemachine/graphs/serialized_transition.h"

ORLIN_CLASS(Quarn::Graphs::SerializedGraph, "Quarn.Graphs.SerializedGraph")

namespace Quarn::Graphs {

void SerializedGraph::Reflect(engine::ClassBuilder<SerializedGraph>& b) {
  ORLIN_PROTECTED_FIELDS(b, tag, position, scrollPosition, parentPosition, nodes, defaultNode,
                         childGraphs, childGraphPositions, transitions, graphTransitions, parent,
                         controller)
  b.NotSaved<&SerializedGraph::viewTransform>("viewTransform", engine::kNotInScene,
                                              engine::Access::Protected);
}

void SerializedGraph::SetDefaultNode(SerializedNode* node) {
  defaultNode = node;
}

// Null entries stay in the result, so index i here is index i of `nodes`.
std::vector<SerializedNode*> SerializedGraph::Nodes() const {
  std::vector<SerializedNode*> out;
  out.reserve(nodes.size());
  for (const auto& node : nodes) out.push_back(node.get());
  return out;
}

// Own nodes come first, then the whole subtree of each sub-graph in turn. With own nodes A and B,
// a sub-graph holding C that nests one holding D, and a second sub-graph holding E, the result is
// A, B, C, D, E. A null node keeps its place; a null sub-graph adds nothing.
std::vector<SerializedNode*> SerializedGraph::NodesRecursive() const {
  std::vector<SerializedNode*> out = Nodes();
  for (const auto& child : childGraphs) {
    if (!child) continue;
    std::vector<SerializedNode*> below = child->NodesRecursive();
    out.insert(out.end(), below.begin(), below.end());
  }
  return out;
}

// Climbs until a graph has no parent, so the parent links must not form a ring. A cloned sub-graph
// counts as its own root until Instantiate has set its parent.
SerializedGraph* SerializedGraph::Root() {
  SerializedGraph* graph = this;
  while (SerializedGraph* up = graph->Parent()) graph = up;
  return graph;
}

std::vector<SerializedGraph*> SerializedGraph::Graphs() const {
  std::vector<SerializedGraph*> out;
  out.reserve(childGraphs.size());
  for (const auto& child : childGraphs) out.push_back(child.get());
  return out;
}

// Adds all direct children before going down into the first of them. If G1 holds G2, G2 holds G4
// and G3 holds G5, a graph with G1 and G3 yields G1, G3, G2, G4, G5, which is not strictly level
// by level. Null children are listed too, so callers check for them.
void SerializedGraph::CollectGraphs(std::vector<SerializedGraph*>& out) const {
  for (const auto& child : childGraphs) out.push_back(child.get());
  for (const auto& child : childGraphs)
    if (child) child->CollectGraphs(out);
}

std::vector<SerializedGraph*> SerializedGraph::GraphsRecursive() const {
  std::vector<SerializedGraph*> out;
  CollectGraphs(out);
  return out;
}

// Names need not be unique: the graph's own nodes are tried before nested ones, and the first
// match wins.
SerializedNode* SerializedGraph::FindNodeByName(std::string_view uniqueName) const {
  for (SerializedNode* node : NodesRecursive())
    if (node && node->Name() == uniqueName) return node;
  return nullptr;
}

SerializedNode* SerializedGraph::FindNode(std::string_view guid) const {
  for (SerializedNode* node : NodesRecursive())
    if (node && node->Guid() == guid) return node;
  return nullptr;
}

SerializedNode* SerializedGraph::FindNode(int guidHash) const {
  for (SerializedNode* node : NodesRecursive())
    if (node && node->GuidHash() == guidHash) return node;
  return nullptr;
}

SerializedGraph* SerializedGraph::FindGraph(std::string_view guid) {
  // GraphsRecursive leaves this graph out, so it is compared first.
  if (Guid() == guid) return this;
  for (SerializedGraph* graph : GraphsRecursive())
    if (graph && graph->Guid() == guid) return graph;
  return nullptr;
}

// An empty list rejects every index, and an entry within range can still be null.
SerializedGraph* SerializedGraph::GetGraph(int index) const {
  if (index < 0 || static_cast<std::size_t>(index) >= childGraphs.size())
    throw engine::ArgumentOutOfRangeException("index");
  return childGraphs[static_cast<std::size_t>(index)].get();
}

SerializedNode* SerializedGraph::GetNode(int index) const {
  if (index < 0 || static_cast<std::size_t>(index) >= nodes.size())
    throw engine::ArgumentOutOfRangeException("index");
  return nodes[static_cast<std::size_t>(index)].get();
}

// Goes by the child lists, not by the `parent` field, so it also works for a child whose parent
// link is not set. A graph outside this tree, or this graph itself, gives null.
SerializedGraph* SerializedGraph::FindParent(const SerializedGraph* graph) {
  auto holds = [graph](const SerializedGraph& g) {
    return std::any_of(g.childGraphs.begin(), g.childGraphs.end(),
                       [graph](const auto& child) { return child.get() == graph; });
  };
  if (holds(*this)) return this;
  for (SerializedGraph* g : GraphsRecursive())
    if (g && holds(*g)) return g;
  return nullptr;
}

void SerializedGraph::GetGraphTransitions(std::vector<SerializedTransition*>& list,
                                          const SerializedGraph* sourceGraph) const {
  // Only this graph's own list is searched; transitions kept by graphs further down are not.
  for (const auto& transition : graphTransitions)
    if (transition && transition->SourceGraph() == sourceGraph) list.push_back(transition.get());
}

// Follows Destination alone, so a transition that names only a destination graph adds nothing to
// the walk.
void SerializedGraph::GetOrderedNodesBreadthFirst(std::vector<SerializedNode*>& queue,
                                                  SerializedNode* startNode) const {
  if (!startNode) return;
  std::vector<SerializedNode*> visited{startNode};
  std::deque<SerializedNode*> work{startNode};
  while (!work.empty()) {
    SerializedNode* node = work.front();
    work.pop_front();
    queue.push_back(node);
    for (int i = 0; i < node->NumTransitions(); ++i) {
      SerializedTransition* transition = node->GetTransitionAt(i);
      SerializedNode* next = transition ? transition->Destination() : nullptr;
      // Nodes are marked when queued, not when taken out. With A to B, A to C, B to C and C to A,
      // C is queued once, the way back to A is ignored, and the result is A, B, C.
      if (!next || std::find(visited.begin(), visited.end(), next) != visited.end()) continue;
      visited.push_back(next);
      work.push_back(next);
    }
  }
}

// The transitions in `graphTransitions` are not part of this count, while muted transitions of
// nodes are.
int SerializedGraph::TransitionCount() const {
  int count = 0;
  for (const auto& node : nodes)
    if (node) count += node->NumTransitions();
  for (const auto& child : childGraphs)
    if (child) count += child->TransitionCount();
  return count;
}

void SerializedGraph::SetController(GraphController* owner) {
  controller = owner;
  // The list already reaches every depth, so the field is set directly instead of calling
  // SetController again on each graph.
  for (SerializedGraph* graph : GraphsRecursive())
    if (graph) graph->controller = owner;
}

// The copy's own parent is left to the caller; for a sub-graph that is the calling Instantiate one
// level up.
std::shared_ptr<SerializedGraph> SerializedGraph::Instantiate(engine::HideFlags hideFlags) {
  std::shared_ptr<SerializedGraph> copy = engine::CopyAsset(*this);
  if (!copy) return nullptr;
  copy->SetName(Name());
  copy->SetHideFlags(hideFlags);
  // Relies on the copied list having the length of the original. Each slot is overwritten in
  // place, so positions match and a null slot stays null.
  for (std::size_t i = 0; i < nodes.size(); ++i)
    copy->nodes[i] = nodes[i] ? nodes[i]->Instantiate(*copy, hideFlags) : nullptr;
  for (std::size_t i = 0; i < childGraphs.size(); ++i) {
    if (!childGraphs[i]) continue;
    std::shared_ptr<SerializedGraph> child = childGraphs[i]->Instantiate(hideFlags);
    // Without this link Root would stop at the sub-graph's copy, and transitions leading elsewhere
    // in the tree would not find their cloned targets.
    if (child) child->parent = copy.get();
    copy->childGraphs[i] = child;
  }
  // The default node may lie in a sub-graph: found by its position in the nested order.
  copy->defaultNode.Reset();
  // If the default node stands at index 3 of the authored order, the clone takes its own entry 3.
  // A default node outside this subtree leaves the clone without one.
  if (SerializedNode* authored = defaultNode.Get()) {
    const std::vector<SerializedNode*> from = NodesRecursive();
    const auto at = std::find(from.begin(), from.end(), authored);
    if (at != from.end()) {
      const std::vector<SerializedNode*> to = copy->NodesRecursive();
      const auto index = static_cast<std::size_t>(at - from.begin());
      if (index < to.size()) copy->defaultNode = to[index];
    }
  }
  return copy;
}

// Run this only after Instantiate has built the whole clone tree, and call it on the authored side
// with the clone as `target`.
void SerializedGraph::InstantiateTransitions(SerializedGraph& target, engine::HideFlags hideFlags) {
  const std::vector<SerializedNode*> from = NodesRecursive();
  const std::vector<SerializedNode*> to = target.NodesRecursive();
  // This list already holds the nodes of all sub-graphs, and the recursion below visits those
  // again. That adds no duplicates, because a node's InstantiateTransitions clears the target's
  // list before refilling it.
  for (std::size_t i = 0; i < from.size() && i < to.size(); ++i)
    if (from[i] && to[i]) from[i]->InstantiateTransitions(*this, target, *to[i], hideFlags);
  for (std::size_t i = 0; i < graphTransitions.size() && i < target.graphTransitions.size(); ++i)
    target.graphTransitions[i] =
        graphTransitions[i] ? graphTransitions[i]->Instantiate(*this, target, hideFlags) : nullptr;
  // The recursion is what reaches the graph transitions that each sub-graph keeps itself.
  for (std::size_t i = 0; i < childGraphs.size() && i < target.childGraphs.size(); ++i)
    if (childGraphs[i] && target.childGraphs[i])
      childGraphs[i]->InstantiateTransitions(*target.childGraphs[i], hideFlags);
}

void SerializedGraph::AddNode(std::shared_ptr<SerializedNode> node) {
  // The parent is set before the move, which leaves `node` empty. A null node is still added and
  // takes up an index.
  if (node) node->SetParent(this);
  nodes.push_back(std::move(node));
}

// The controller goes to the added graph alone. Graphs already nested below it keep theirs until
// SetController is called.
void SerializedGraph::AddChildGraph(std::shared_ptr<SerializedGraph> graph) {
  if (graph) {
    graph->parent = this;
    graph->controller = controller;
  }
  childGraphs.push_back(std::move(graph));
  // Added for a null graph too, so that this list grows in step with `childGraphs`.
  childGraphPositions.emplace_back(0.0f);
}

// Sets no links: GetGraphTransitions finds an entry by its source graph, which must be set on the
// transition itself.
void SerializedGraph::AddGraphTransition(std::shared_ptr<SerializedTransition> transition) {
  graphTransitions.push_back(std::move(transition));
}

void SerializedGraph::OnEnable() {
  AbstractGraphObject::OnEnable();
  // Scene data may leave out the parent of what the graph holds: it is this graph.
  for (const auto& node : nodes)
    if (node && !node->Parent()) node->SetParent(this);
  for (const auto& child : childGraphs)
    if (child && !child->parent) child->parent = this;
}

// Passes destruction on to what the graph owns: nodes first, then graph transitions, then
// sub-graphs, each list from last to first.
void SerializedGraph::OnDestroy() {
  for (auto it = nodes.rbegin(); it != nodes.rend(); ++it)
    if (*it) QuarnTools::DestroyImmediate(it->get(), true);
  for (auto it = graphTransitions.rbegin(); it != graphTransitions.rend(); ++it)
    if (*it) engine::Object::Destroy(it->get());
  for (auto it = childGraphs.rbegin(); it != childGraphs.rend(); ++it)
    if (*it) QuarnTools::DestroyImmediate(it->get(), true);
}

}  // namespace Quarn::Graphs
