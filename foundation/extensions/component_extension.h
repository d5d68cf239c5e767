// Component look-ups that can reach inactive nodes.
#pragma once

#include <vector>

#include "engine/core/component.h"
#include "engine/core/scene_node.h"

namespace Quarn {

class ComponentExtension {
 public:
  // A T on the component's own node. The node's own components are found whether or not the
  // node is active, so `includeInactive` does not change the result.
  template <class T>
  static T* GetComponent(const engine::Component* component, bool includeInactive) {
    (void)includeInactive;
    return component->Node()->GetComponent<T>();
  }
  static engine::Component* GetComponent(const engine::Component* component,
                                         const engine::ClassInfo& kind, bool includeInactive);

  // Every T on the component's own node, in order.
  template <class T>
  static std::vector<T*> GetComponents(const engine::Component* component, bool includeInactive) {
    (void)includeInactive;
    return component->Node()->GetComponents<T>();
  }
  // Refills one reusable list (not re-entrant) and returns a copy of it.
  static std::vector<engine::Component*> GetComponents(const engine::Component* component,
                                                       const engine::ClassInfo& kind,
                                                       bool includeInactive);

  // The first T on the node and its descendants, depth first; inactive nodes count only with
  // `includeInactive`.
  template <class T>
  static T* GetComponentInChildren(const engine::Component* component, bool includeInactive) {
    return component->Node()->GetComponentInChildren<T>(includeInactive);
  }
};

}  // namespace Quarn
