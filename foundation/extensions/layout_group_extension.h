// Helpers on layout groups (any component on a layout group's node).
#pragma once

#include "engine/core/component.h"
#include "foundation/extensions/scene_node_extension.h"

namespace Quarn {

class LayoutGroupExtension {
 public:
  // Gives the node of every T on the layout group's node and its descendants (inactive ones
  // only with `includeInactive`) back to the scene-node pool.
  template <class T>
  static void ClearItems(const engine::Component* layoutGroup, bool includeInactive = false) {
    SceneNodeExtension::ClearChildren<T>(layoutGroup->Node(), includeInactive);
  }
};

}  // namespace Quarn
