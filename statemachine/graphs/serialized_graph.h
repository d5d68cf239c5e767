// A graph of the tree: its own nodes, its nested sub-graphs and the transitions that leave
// those sub-graphs. Owns its nodes, sub-graphs and graph transitions.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <glm/mat4x4.hpp>
#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

#include "statemachine/graphs/abstract_graph_object.h"

namespace Quarn::Graphs {

class SerializedGraph : public AbstractGraphObject, public IGraph, public ITaggedObject {
 public:
  // Editor notification; the run time never raises it.
  std::function<void()> OnGraphDirty;

  GraphController* Controller() const override { return controller.Get(); }
  const std::string& Tag() const override { return tag; }

  SerializedNode* DefaultNode() const override { return defaultNode.Get(); }
  void SetDefaultNode(SerializedNode* node);
  const std::string& UniqueName() const override { return Name(); }
  void SetUniqueName(std::string name) override { SetName(std::move(name)); }
  int NodeCount() const override { return static_cast<int>(nodes.size()); }
  std::vector<SerializedNode*> Nodes() const override;
  std::vector<SerializedNode*> NodesRecursive() const override;
  SerializedGraph* Parent() const override { return parent.Get(); }
  SerializedGraph* Root() override;
  std::vector<SerializedGraph*> Graphs() const override;
  std::vector<SerializedGraph*> GraphsRecursive() const override;
  SerializedNode* FindNodeByName(std::string_view uniqueName) const override;
  SerializedNode* FindNode(std::string_view guid) const override;
  SerializedNode* FindNode(int guidHash) const override;
  SerializedGraph* FindGraph(std::string_view guid) override;
  // The index must lie in the list (ArgumentOutOfRangeException otherwise).
  SerializedGraph* GetGraph(int index) const override;
  SerializedNode* GetNode(int index) const override;
  SerializedNode* GetFirstValidNode() override { return defaultNode.Get(); }
  SerializedGraph* FindParent(const SerializedGraph* graph) override;
  void GetGraphTransitions(std::vector<SerializedTransition*>& list,
                           const SerializedGraph* sourceGraph) const override;
  void GetOrderedNodesBreadthFirst(std::vector<SerializedNode*>& queue,
                                   SerializedNode* startNode) const override;
  // Own nodes' transitions plus those of every sub-graph.
  virtual int TransitionCount() const;

  // Keeps the controller and passes it on to every graph below.
  void SetController(GraphController* owner);

  // The clone of this graph with clones of its nodes and sub-graphs (transitions follow in
  // InstantiateTransitions, once every node of the clone tree exists).
  virtual std::shared_ptr<SerializedGraph> Instantiate(engine::HideFlags hideFlags);
  // Called on an authored graph with its clone: fills the clone's transitions.
  virtual void InstantiateTransitions(SerializedGraph& target, engine::HideFlags hideFlags);

  // Building a tree in code (the authoring tool's part).
  void AddNode(std::shared_ptr<SerializedNode> node);
  void AddChildGraph(std::shared_ptr<SerializedGraph> graph);
  void AddGraphTransition(std::shared_ptr<SerializedTransition> transition);
  const std::vector<std::shared_ptr<SerializedTransition>>& GraphTransitionList() const {
    return graphTransitions;
  }

  void OnEnable() override;

  ORLIN_REFLECT(SerializedGraph);

 protected:
  SerializedGraph() = default;
  void OnDestroy() override;

  std::string tag = "Untagged";
  glm::vec3 position{0.0f};
  glm::vec2 scrollPosition{0.0f};
  glm::vec3 parentPosition{0.0f};
  std::vector<std::shared_ptr<SerializedNode>> nodes;
  engine::Ref<SerializedNode> defaultNode;
  std::vector<std::shared_ptr<SerializedGraph>> childGraphs;
  std::vector<glm::vec3> childGraphPositions;
  // Kept for the editor; the run time does not read it.
  std::vector<engine::Ref<SerializedTransition>> transitions;
  std::vector<std::shared_ptr<SerializedTransition>> graphTransitions;
  engine::Ref<SerializedGraph> parent;
  engine::Ref<GraphController> controller;
  glm::mat4 viewTransform{1.0f};

 private:
  void CollectGraphs(std::vector<SerializedGraph*>& out) const;
};

}  // namespace Quarn::Graphs

ORLIN_DECLARE_TYPE(Quarn::Graphs::SerializedGraph)
