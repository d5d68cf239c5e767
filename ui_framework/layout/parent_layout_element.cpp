/*
 * Answers the preferred size of one axis from the target's size delta when that axis is borrowed,
 * else from the base class.
 */
#include "ui_framework/layout/parent_layout_element.h"

namespace Quarn {

float ParentLayoutElement::PreferredSize(int axis) const {
  // Axis 0 is the width, 1 the height.
  const bool borrowed = (axis & 1) ? screenHeight : screenWidth;
  if (borrowed && target) return target->SizeDelta()[axis & 1];
  return LayoutElement::PreferredSize(axis);
}

void ParentLayoutElement::Reflect(engine::ClassBuilder<ParentLayoutElement>& b) {
  ORLIN_PRIVATE_FIELDS(b, screenHeight, screenWidth, target)
}

}  // namespace Quarn

ORLIN_CLASS(Quarn::ParentLayoutElement, "Quarn.ParentLayoutElement")
