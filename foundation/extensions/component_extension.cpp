/*
 * Finds components on a node by runtime class information, for callers that have no compile-time
 * type.
 */
#include "foundation/extensions/component_extension.h"

namespace Quarn {

namespace {
// The list lives on between calls, so its capacity is reused. GetComponents returns a copy, which
// a later call therefore does not disturb.
std::vector<engine::Component*>& CachedComponentList() {
  static std::vector<engine::Component*> list;
  return list;
}
}  // namespace

engine::Component* ComponentExtension::GetComponent(const engine::Component* component,
                                                    const engine::ClassInfo& kind,
                                                    bool includeInactive) {
  (void)includeInactive;
  return component->Node()->GetComponent(kind);
}

std::vector<engine::Component*> ComponentExtension::GetComponents(
    const engine::Component* component, const engine::ClassInfo& kind, bool includeInactive) {
  (void)includeInactive;
  auto& list = CachedComponentList();
  list.clear();
  const engine::SceneNode* node = component->Node();
  for (std::size_t i = 0; i < node->ComponentCount(); ++i) {
    engine::Component* c = node->ComponentAt(i);
    const engine::ClassInfo* cls = c->Class();
    // Components without class information are skipped.
    if (cls && cls->IsSubclassOf(kind)) list.push_back(c);
  }
  return list;
}

}  // namespace Quarn
