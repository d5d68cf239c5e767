// The interfaces of the graph layer: every graph asset has an identity (a GUID text and its
// hash) and an owning controller; graphs nest and hold nodes; nodes are joined by ordered,
// directed transitions.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/object.h"

namespace Quarn::Graphs {

// Forward declarations are enough here because the signatures below only name these types as
// pointers or template arguments. Code that calls through a returned pointer has to include that
// type's own header.
class GraphController;
class SerializedGraph;
class SerializedNode;
class SerializedTransition;

class IGraphObject {
 public:
  virtual ~IGraphObject() = default;
  // The GUID text, made on first need.
  virtual const std::string& Guid() = 0;
  virtual int GuidHash() const = 0;
  // The controller the object belongs to; null when it belongs to none.
  virtual GraphController* Controller() const = 0;
  virtual void InitGuid() = 0;
};

class ITaggedObject {
 public:
  virtual ~ITaggedObject() = default;
  virtual const std::string& Tag() const = 0;
};

class IGraphController {
 public:
  virtual ~IGraphController() = default;
  virtual SerializedGraph* Graph() const = 0;
  virtual const std::string& Name() const = 0;
  virtual std::shared_ptr<GraphController> Instantiate(engine::HideFlags hideFlags) = 0;
  // Matches go into the caller's `list`, so the caller owns the vector but not the nodes in it.
  virtual void FindAllNodes(std::vector<SerializedNode*>& list,
                            const std::function<bool(SerializedNode*)>& predicate) const = 0;
};

class IGraph {
 public:
  virtual ~IGraph() = default;
  virtual SerializedNode* DefaultNode() const = 0;
  virtual const std::string& UniqueName() const = 0;
  virtual void SetUniqueName(std::string name) = 0;
  virtual int NodeCount() const = 0;
  // Returned by value, so the caller may change the graph while walking the result. The pointers
  // don't own, and SerializedGraph keeps null entries in place, so check each one.
  virtual std::vector<SerializedNode*> Nodes() const = 0;
  // The order is part of the contract: cloning pairs an authored node with its copy by its
  // position in this list.
  virtual std::vector<SerializedNode*> NodesRecursive() const = 0;
  virtual SerializedGraph* Parent() const = 0;
  virtual SerializedGraph* Root() = 0;
  virtual std::vector<SerializedGraph*> Graphs() const = 0;
  // Holds the graphs below this one and leaves out the graph itself, so code that needs it must
  // handle it apart.
  virtual std::vector<SerializedGraph*> GraphsRecursive() const = 0;
  virtual SerializedNode* FindNodeByName(std::string_view uniqueName) const = 0;
  virtual SerializedNode* FindNode(std::string_view guid) const = 0;
  // Different GUIDs can share a 32-bit hash. SerializedGraph returns the first match in
  // NodesRecursive order.
  virtual SerializedNode* FindNode(int guidHash) const = 0;
  virtual SerializedGraph* FindGraph(std::string_view guid) = 0;
  virtual SerializedGraph* GetGraph(int index) const = 0;
  virtual SerializedNode* GetNode(int index) const = 0;
  // Where a transition that leads to a graph enters it; null when there is no such node, and the
  // transition then counts as leading nowhere.
  virtual SerializedNode* GetFirstValidNode() = 0;
  virtual SerializedGraph* FindParent(const SerializedGraph* graph) = 0;
  virtual void GetGraphTransitions(std::vector<SerializedTransition*>& list,
                                   const SerializedGraph* sourceGraph) const = 0;
  // Adds to `queue` without clearing it, so pass an empty vector to get just this walk.
  virtual void GetOrderedNodesBreadthFirst(std::vector<SerializedNode*>& queue,
                                           SerializedNode* startNode) const = 0;
};

class INode {
 public:
  virtual ~INode() = default;
  virtual SerializedGraph* Parent() const = 0;
  virtual const std::string& UniqueName() const = 0;
  virtual int NumTransitions() const = 0;
  virtual SerializedNode* GetNextNode() = 0;
  virtual bool HasTransitionToNode(const SerializedNode* node) const = 0;
  // Adds to `list` without clearing it, as the other two list queries of a node do, so results of
  // several calls can be gathered in one vector.
  virtual void GetTransitionsToNode(std::vector<SerializedTransition*>& list,
                                    const SerializedNode* node) const = 0;
  virtual void GetTransitionsToGraph(std::vector<SerializedTransition*>& list,
                                     const SerializedGraph* graph) const = 0;
  virtual void GetTransitions(std::vector<SerializedTransition*>& list,
                              std::string_view slotName) const = 0;
  virtual SerializedTransition* GetTransitionAt(int index) const = 0;
  virtual bool CompareTag(std::string_view tag) const = 0;
};

class ITransition {
 public:
  virtual ~ITransition() = default;
  virtual SerializedNode* Source() const = 0;
  virtual SerializedNode* Destination() const = 0;
  virtual SerializedGraph* SourceGraph() const = 0;
  virtual SerializedGraph* DestinationGraph() const = 0;
  virtual const std::string& FromSlot() const = 0;
  virtual const std::string& ToSlot() const = 0;
  virtual const std::string& UniqueName() const = 0;
  virtual int UniqueNameHash() const = 0;
  virtual bool Mute() const = 0;
  virtual bool Solo() const = 0;
  // Asked before GetNextNode when a node chooses its way. OnTransitioned follows only for the
  // transition that passed both, so a check that fails must not rely on being told.
  virtual bool Validate() = 0;
  virtual SerializedNode* GetNextNode() = 0;
  virtual void OnTransitioned() = 0;
};

}  // namespace Quarn::Graphs
