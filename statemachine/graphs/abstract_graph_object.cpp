/*
 * Creates the identity of a graph object on demand and runs its destroy hook ahead of the engine's
 * own destruction. InitGuid writes the text and the hash together, so the two stay in step.
 */
#include "statemachine/graphs/abstract_graph_object.h"

#include "engine/runtime/guid.h"
#include "statemachine/graphs/graph_utilities.h"

ORLIN_CLASS(Quarn::Graphs::AbstractGraphObject, "Quarn.Graphs.AbstractGraphObject")

namespace Quarn::Graphs {

void AbstractGraphObject::Reflect(engine::ClassBuilder<AbstractGraphObject>& b) {
  ORLIN_PROTECTED_FIELDS(b, guid, guidHash)
}

const std::string& AbstractGraphObject::Guid() {
  if (guid.empty()) InitGuid();
  return guid;
}

void AbstractGraphObject::InitGuid() {
  guid = engine::Guid::NewGuid().ToString();
  guidHash = GraphUtilities::StringToHash(guid);
}

void AbstractGraphObject::OnEnable() {
  SetHideFlags(GetHideFlags() | engine::HideFlags::HideInHierarchy);
  if (guidHash == InvalidGuidHash) InitGuid();
}

void AbstractGraphObject::DestroyNow() {
  if (!destroyHookRan_) {
    // Set before the hook runs, so a hook that leads back here does not start a second time.
    destroyHookRan_ = true;
    OnDestroy();
  }
  engine::DataAsset::DestroyNow();
}

}  // namespace Quarn::Graphs
