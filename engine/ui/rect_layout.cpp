#include "engine/ui/rect_layout.h"

#include <algorithm>
#include <utility>
#include <vector>

#include "engine/core/scene_node.h"
#include "engine/ui/canvas_update_registry.h"
#include "engine/ui/rect_transform_utility.h"

namespace engine {

namespace {
void CollectBelow(const SceneNode* node, std::vector<std::pair<RectTransform*, glm::vec2>>& out) {
  for (std::size_t i = 0; i < node->ChildCount(); ++i) {
    SceneNode* child = node->Child(i);
    if (RectTransform* rt = child->GetRectTransform()) out.emplace_back(rt, rt->AnchoredPosition());
    CollectBelow(child, out);
  }
}
}  // namespace

void RectLayout::ChangeKeepingChildren(RectTransform& rt, const std::function<void()>& change) {
  std::vector<std::pair<RectTransform*, glm::vec2>> kept;
  if (rt.Node()) CollectBelow(rt.Node(), kept);
  change();
  // A child's anchor reference point depends only on its parent's size and pivot, so the order
  // of restoring does not matter.
  for (auto& [child, anchored] : kept)
    if (child->AnchoredPosition() != anchored) child->SetAnchoredPosition(anchored);
  if (rt.Node()) CanvasUpdateRegistry::MarkGraphicsDirtyBelow(rt.Node());
}

namespace {
bool Near(float a, float b) {
  return std::abs(a - b) <= 1e-4f;
}
}  // namespace

void RectLayout::SetInsetAndSizeFromParentEdge(RectTransform& rt, int axis, float inset,
                                               float size) {
  inset = Finite(inset);
  size = std::max(0.0f, Finite(size));
  // Insets run from the parent's left edge along x and from its top edge along y.
  const float edge = axis == 0 ? 0.0f : 1.0f;
  const float anchored =
      axis == 0 ? inset + size * rt.Pivot()[axis] : -inset - size * (1.0f - rt.Pivot()[axis]);
  if (rt.AnchorMin()[axis] == edge && rt.AnchorMax()[axis] == edge &&
      Near(rt.SizeDelta()[axis], size)) {
    // Only moved (or already there): what is below keeps its place relative to it, and meshes
    // are built in the rectangle's own space.
    if (!Near(rt.AnchoredPosition()[axis], anchored)) {
      glm::vec2 position = rt.AnchoredPosition();
      position[axis] = anchored;
      rt.SetAnchoredPosition(position);
    }
    return;
  }
  ChangeKeepingChildren(rt, [&] {
    glm::vec2 anchorMin = rt.AnchorMin();
    glm::vec2 anchorMax = rt.AnchorMax();
    anchorMin[axis] = edge;
    anchorMax[axis] = edge;
    rt.SetAnchorMin(anchorMin);
    rt.SetAnchorMax(anchorMax);
    glm::vec2 sizeDelta = rt.SizeDelta();
    sizeDelta[axis] = size;
    rt.SetSizeDelta(sizeDelta);
    glm::vec2 position = rt.AnchoredPosition();
    position[axis] = anchored;
    rt.SetAnchoredPosition(position);
  });
}

void RectLayout::SetSizeWithCurrentAnchors(RectTransform& rt, int axis, float size) {
  size = std::max(0.0f, Finite(size));
  if (Near(rt.RectSize()[axis], size)) return;
  ChangeKeepingChildren(rt, [&] {
    glm::vec2 sizeDelta = rt.SizeDelta();
    sizeDelta[axis] = size - (rt.RectSize()[axis] - sizeDelta[axis]);
    rt.SetSizeDelta(sizeDelta);
  });
}

Rect RectLayout::WorldRect(const RectTransform& rt) {
  const auto corners = RectTransformUtility::GetWorldCorners(rt);
  glm::vec2 mn(corners[0]), mx(corners[0]);
  for (const glm::vec3& c : corners) {
    mn = glm::min(mn, glm::vec2(c));
    mx = glm::max(mx, glm::vec2(c));
  }
  return Rect::MinMaxRect(mn.x, mn.y, mx.x, mx.y);
}

}  // namespace engine
