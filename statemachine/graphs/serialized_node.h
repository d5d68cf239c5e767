// A node of a graph: its outgoing transitions, in the order of their priority. Owns them.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include <glm/vec3.hpp>

#include "statemachine/graphs/abstract_graph_object.h"

namespace Quarn::Graphs {

class SerializedNode : public AbstractGraphObject, public INode, public ITaggedObject {
 public:
  // The controller of the root of the node's graph.
  GraphController* Controller() const override;
  const std::string& Tag() const override { return tag; }

  SerializedGraph* Parent() const override { return parent.Get(); }
  void SetParent(SerializedGraph* graph);
  const std::string& UniqueName() const override { return Name(); }
  void SetUniqueName(std::string name) { SetName(std::move(name)); }
  int NumTransitions() const override { return static_cast<int>(transitions.size()); }
  // The first qualifying transition's next node (GraphUtilities::ValidateTransitions).
  SerializedNode* GetNextNode() override;
  bool HasTransitionToNode(const SerializedNode* node) const override;
  void GetTransitionsToNode(std::vector<SerializedTransition*>& list,
                            const SerializedNode* node) const override;
  void GetTransitionsToGraph(std::vector<SerializedTransition*>& list,
                             const SerializedGraph* graph) const override;
  void GetTransitions(std::vector<SerializedTransition*>& list,
                      std::string_view slotName) const override;
  // The index must lie in the list (ArgumentOutOfRangeException otherwise).
  SerializedTransition* GetTransitionAt(int index) const override;
  bool CompareTag(std::string_view other) const override;

  // A copy of this node under `graph` (the graph's clone); its transitions are rebuilt by
  // InstantiateTransitions.
  virtual std::shared_ptr<SerializedNode> Instantiate(SerializedGraph& graph,
                                                      engine::HideFlags hideFlags);
  // Replaces the transitions of `target` (this node's clone) by clones of this node's present
  // transitions, in order.
  virtual void InstantiateTransitions(SerializedGraph& graph, SerializedGraph& targetGraph,
                                      SerializedNode& target, engine::HideFlags hideFlags);

  void AddTransition(std::shared_ptr<SerializedTransition> transition);

  void OnEnable() override;

  ORLIN_REFLECT(SerializedNode);

 protected:
  SerializedNode() = default;
  void OnDestroy() override;

  std::string tag = "Untagged";
  glm::vec3 position{0.0f};
  engine::Ref<SerializedGraph> parent;
  std::vector<std::shared_ptr<SerializedTransition>> transitions;
};

}  // namespace Quarn::Graphs

ORLIN_DECLARE_TYPE(Quarn::Graphs::SerializedNode)
