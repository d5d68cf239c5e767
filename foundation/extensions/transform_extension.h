// Helpers on transforms.
#pragma once

#include <string_view>

#include "engine/core/transform.h"

namespace Quarn {

class TransformExtension {
 public:
  // A direct child named exactly `name` (the first in child order); otherwise the first match
  // found in each child's subtree, in child order. The transform itself never matches. Null
  // when nothing matches.
  static engine::Transform* FindDeepChild(const engine::Transform* transform,
                                          std::string_view name);
};

}  // namespace Quarn
