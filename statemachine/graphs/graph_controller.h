// The asset that owns a graph tree: its root graph, tags, and the deep clone a running instance
// works on.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "foundation/assets/id_asset.h"
#include "statemachine/graphs/graph_interfaces.h"

namespace Quarn::Graphs {

class GraphController : public engine::DataAsset,
                        public IGraphController,
                        public Quarn::Database::IIdAsset {
 public:
  SerializedGraph* Graph() const override { return rootGraph.get(); }
  // Only in the editor outside play (EditorOnlyException otherwise): detaches the old root and
  // attaches the new one.
  void SetGraph(std::shared_ptr<SerializedGraph> graph);
  const std::string& Name() const override { return engine::DataAsset::Name(); }
  // A separate tree of new assets with the same identities, re-pointed by position.
  std::shared_ptr<GraphController> Instantiate(engine::HideFlags hideFlags) override;
  void FindAllNodes(std::vector<SerializedNode*>& list,
                    const std::function<bool(SerializedNode*)>& predicate) const override;
  const std::vector<std::string>& Tags() const { return tags; }

  ORLIN_REFLECT(GraphController);

 protected:
  GraphController() = default;
  virtual void OnDestroy();
  void DestroyNow() override;
  // The copy of this asset with its cloned tree in place (before any subclass's own steps).
  std::shared_ptr<GraphController> InstantiateGraph(engine::HideFlags hideFlags);

  std::shared_ptr<SerializedGraph> rootGraph;
  std::vector<std::string> tags;

 private:
  bool destroyHookRan_ = false;
};

}  // namespace Quarn::Graphs

ORLIN_DECLARE_TYPE(Quarn::Graphs::GraphController)
