// A directed transition: from a node (or out of a graph) to a node or a graph, through named
// slots; a muted one is never taken.
#pragma once

#include <memory>
#include <string>

#include "statemachine/graphs/abstract_graph_object.h"

namespace Quarn::Graphs {

class SerializedTransition : public AbstractGraphObject, public ITransition, public ITaggedObject {
 public:
  // The source node's controller when the source is present, else the source graph's.
  GraphController* Controller() const override;
  const std::string& Tag() const override { return tag; }

  SerializedNode* Source() const override { return source.Get(); }
  SerializedNode* Destination() const override { return destination.Get(); }
  SerializedGraph* SourceGraph() const override { return sourceGraph.Get(); }
  SerializedGraph* DestinationGraph() const override { return destinationGraph.Get(); }
  void SetSource(SerializedNode* node);
  void SetDestination(SerializedNode* node);
  void SetSourceGraph(SerializedGraph* graph);
  void SetDestinationGraph(SerializedGraph* graph);
  const std::string& FromSlot() const override { return fromSlot; }
  const std::string& ToSlot() const override { return toSlot; }
  const std::string& UniqueName() const override { return Name(); }
  int UniqueNameHash() const override { return uniqueNameHash; }
  bool Mute() const override { return mute; }
  void SetMute(bool value) { mute = value; }
  bool Solo() const override { return solo; }

  bool Validate() override { return true; }
  // The destination graph's first valid node when a destination graph is set, else the
  // destination node.
  SerializedNode* GetNextNode() override;
  void OnTransitioned() override {}
  // A copy re-pointed into the clone tree of `clonedGraph` by position: `sourceGraph` and
  // `clonedGraph` are graphs of the authored and the cloned tree at the same place.
  virtual std::shared_ptr<SerializedTransition> Instantiate(SerializedGraph& sourceGraph,
                                                            SerializedGraph& clonedGraph,
                                                            engine::HideFlags hideFlags);

  void OnEnable() override;

  ORLIN_REFLECT(SerializedTransition);

 protected:
  SerializedTransition() = default;

  engine::Ref<SerializedNode> source;
  engine::Ref<SerializedNode> destination;
  engine::Ref<SerializedGraph> sourceGraph;
  engine::Ref<SerializedGraph> destinationGraph;
  std::string fromSlot = "Out";
  std::string toSlot = "In";
  int uniqueNameHash = 0;
  bool solo = false;
  bool mute = false;
  std::string tag = "Untagged";
};

}  // namespace Quarn::Graphs

ORLIN_DECLARE_TYPE(Quarn::Graphs::SerializedTransition)
