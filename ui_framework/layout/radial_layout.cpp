/*
 * Recomputes every position in one pass when a setter runs, the group is enabled or its layout
 * input is asked for. The pass first collects the children that take part, since the angle step
 * depends on their count, and then walks them from the start angle.
 */
#include "ui_framework/layout/radial_layout.h"

#include <cmath>
#include <vector>

#include <glm/gtc/constants.hpp>

#include "engine/core/scene_node.h"
#include "engine/ui/layout/layout_utility.h"

namespace Quarn {

void RadialLayout::SetEnvelopeInParent(bool v) {
  envelopeInParent = v;
  CalculateRadial();
}
void RadialLayout::SetRadius(float v) {
  radius = v;
  CalculateRadial();
}
void RadialLayout::SetAngleRange(const MinMaxFloat& v) {
  angleRange = v;
  CalculateRadial();
}
void RadialLayout::SetStartAngle(float v) {
  startAngle = v;
  CalculateRadial();
}

void RadialLayout::OnEnable() {
  LayoutGroup::OnEnable();
  CalculateRadial();
}

void RadialLayout::CalculateLayoutInput(int) {
  CalculateRadial();
}

void RadialLayout::CalculateRadial() {
  engine::SceneNode* node = Node();
  if (!node || node->ChildCount() == 0) return;
  std::vector<engine::RectTransform*> children;
  for (std::size_t i = 0; i < node->ChildCount(); ++i) {
    engine::SceneNode* child = node->Child(i);
    engine::RectTransform* rt = child ? child->GetRectTransform() : nullptr;
    if (!rt || !child->ActiveInHierarchy() || engine::LayoutUtility::IgnoresLayout(*rt)) continue;
    children.push_back(rt);
  }
  if (children.empty()) return;
  const glm::vec2 half = envelopeInParent && node->GetRectTransform()
                             ? node->GetRectTransform()->RectSize() * 0.5f
                             : glm::vec2(radius);
  // Dividing by the count, not by the count less one, leaves the end of the range free: 180
  // degrees over 3 children gives 0, 60 and 120, and a full circle does not put the last child on
  // the first.
  const float step = (angleRange.max - angleRange.min) / static_cast<float>(children.size());
  float angle = startAngle;
  for (engine::RectTransform* rt : children) {
    const float rad = angle * glm::pi<float>() / 180.0f;
    // Sine on x and cosine on y make 0 degrees point up and 90 right.
    const glm::vec2 at = glm::vec2(std::sin(rad), std::cos(rad)) * half;
    rt->SetPivot({0.5f, 0.5f});
    rt->SetAnchorMin({0.5f, 0.5f});
    rt->SetAnchorMax({0.5f, 0.5f});
    rt->SetLocalPosition({at.x, at.y, 0.0f});  // from the group's pivot
    angle += step;
  }
}

void RadialLayout::Reflect(engine::ClassBuilder<RadialLayout>& b) {
  ORLIN_PRIVATE_FIELDS(b, envelopeInParent, radius, angleRange, startAngle)
}

}  // namespace Quarn

ORLIN_CLASS(Quarn::RadialLayout, "Quarn.RadialLayout")
