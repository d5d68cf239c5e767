/*
 * Keeps the list of enabled raycasters that the event system walks, and finds the outermost
 * raycaster above a given one.
 */
#include "engine/ui/events/base_raycaster.h"

#include "engine/core/live_list.h"
#include "engine/core/scene_node.h"

ORLIN_DEFINE_TYPE(engine::BaseRaycaster, engine::Behaviour, "Engine.EventSystems.BaseRaycaster")

namespace engine {

void BaseRaycaster::Reflect(ClassBuilder<BaseRaycaster>&) {}

namespace {
LiveList<BaseRaycaster>& Live() {
  static LiveList<BaseRaycaster> list;
  return list;
}
}  // namespace

BaseRaycaster::~BaseRaycaster() {
  // Removed here as well as in OnDisable, so the list keeps no pointer to a destroyed raycaster.
  Live().Remove(this);
}

const std::vector<BaseRaycaster*>& BaseRaycaster::LiveRaycasters() {
  return Live().Items();
}

void BaseRaycaster::OnEnable() {
  Live().Add(this);
}

void BaseRaycaster::OnDisable() {
  Live().Remove(this);
}

BaseRaycaster* BaseRaycaster::RootRaycaster() const {
  BaseRaycaster* root = const_cast<BaseRaycaster*>(this);
  for (const SceneNode* n = Node()->Parent(); n; n = n->Parent())
    for (BaseRaycaster* r : n->GetComponents<BaseRaycaster>())
      if (r->IsActiveAndEnabled()) root = r;
  return root;
}

}  // namespace engine
