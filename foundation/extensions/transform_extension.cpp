/*
 * Searches a transform's descendants by exact name, testing all direct children before recursing,
 * so a direct child beats a deeper match under an earlier sibling.
 */
#include "foundation/extensions/transform_extension.h"

namespace Quarn {

engine::Transform* TransformExtension::FindDeepChild(const engine::Transform* transform,
                                                     std::string_view name) {
  for (std::size_t i = 0; i < transform->ChildCount(); ++i) {
    engine::Transform* child = transform->GetChild(i);
    if (child->Name() == name) return child;
  }
  for (std::size_t i = 0; i < transform->ChildCount(); ++i)
    if (engine::Transform* found = FindDeepChild(transform->GetChild(i), name)) return found;
  return nullptr;
}

}  // namespace Quarn
