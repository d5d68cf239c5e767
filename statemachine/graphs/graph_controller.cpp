/*
 * Owns a graph tree through its root and keeps the root's link back to this controller up to date.
 * Cloning runs in stages: copy this asset, clone the root, attach it to the copy, then clone the
 * transitions against the finished root. A failure to copy the asset or its root throws, so a
 * caller never gets a half-built clone from those steps.
 */
#include "statemachine/graphs/graph_controller.h"

#include "engine/assets/data_asset_copy.h"
#include "engine/core/application.h"
#include "engine/core/exceptions.h"
#include "foundation/core/mode_exceptions.h"
#include "foundation/utilities/quarn_tools.h"
#include "statemachine/graphs/serialized_graph.h"
#include "statemachine/graphs/serialized_node.h"

ORLIN_CLASS(Quarn::Graphs::GraphController, "Quarn.Graphs.GraphController")

namespace Quarn::Graphs {

void GraphController::Reflect(engine::ClassBuilder<GraphController>& b) {
  ORLIN_PROTECTED_FIELDS(b, rootGraph, tags)
}

void GraphController::SetGraph(std::shared_ptr<SerializedGraph> graph) {
  if (!engine::Application::IsEditor() || engine::Application::IsPlaying())
    throw EditorOnlyException("The root graph should only modified in edit mode.");
  // Detaching comes before attaching, so setting the current root again still leaves it attached
  // to this controller.
  if (rootGraph) rootGraph->SetController(nullptr);
  rootGraph = std::move(graph);
  if (rootGraph) rootGraph->SetController(this);
}

std::shared_ptr<GraphController> GraphController::Instantiate(engine::HideFlags hideFlags) {
  return InstantiateGraph(hideFlags);
}

std::shared_ptr<GraphController> GraphController::InstantiateGraph(engine::HideFlags hideFlags) {
  std::shared_ptr<GraphController> copy = engine::CopyAsset(*this);
  if (!copy)
    throw engine::InvalidOperationException("The controller '" + Name() +
                                            "' cannot be copied: its class is not registered");
  copy->SetName(Name());
  copy->SetHideFlags(hideFlags);
  // Drops any root taken over by the copy. If it stayed, destroying the copy would reach the
  // source's tree through OnDestroy.
  copy->rootGraph.reset();
  if (!rootGraph) return copy;
  std::shared_ptr<SerializedGraph> root = rootGraph->Instantiate(hideFlags);
  if (!root)
    throw engine::InvalidOperationException("The root graph of '" + Name() +
                                            "' could not be cloned");
  copy->rootGraph = root;
  root->SetController(copy.get());
  // Called on the source with the clone as its target, and last, so the cloned root is already in
  // place and has its controller.
  rootGraph->InstantiateTransitions(*root, hideFlags);
  return copy;
}

void GraphController::FindAllNodes(std::vector<SerializedNode*>& list,
                                   const std::function<bool(SerializedNode*)>& predicate) const {
  if (!rootGraph) return;
  // The predicate must be set, since calling an empty std::function throws. Matches are appended,
  // and earlier entries of the list stay.
  for (SerializedNode* node : rootGraph->NodesRecursive())
    if (predicate(node)) list.push_back(node);
}

void GraphController::OnDestroy() {
  QuarnTools::DestroyImmediate(rootGraph.get(), true);
}

void GraphController::DestroyNow() {
  if (!destroyHookRan_) {
    // Marks the hook as run before calling it, so repeated or nested calls do not destroy the tree
    // twice.
    destroyHookRan_ = true;
    OnDestroy();
  }
  engine::DataAsset::DestroyNow();
}

}  // namespace Quarn::Graphs
