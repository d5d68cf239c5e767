/*
 * Both layout passes first derive the cell size from the rect and the fixed column or row count,
 * store it in the base grid and then let the base lay out with it, so the cells follow the rect as
 * it changes.
 */
#include "ui_framework/layout/dynamic_grid_layout_group.h"

#include <cmath>

namespace Quarn {

void DynamicGridLayoutGroup::SetKeepAspectRatio(bool v) {
  keepAspectRatio = v;
  SetDirty();
}

void DynamicGridLayoutGroup::SetAspectRatio(float v) {
  // NaN and infinity are ignored and the old ratio stays, so they cannot spread into the cell
  // sizes.
  if (std::isfinite(v)) aspectRatio = v;
  SetDirty();
}

glm::vec2 DynamicGridLayoutGroup::UpdateCellSize() {
  glm::vec2 cell = CellSize();
  const engine::RectTransform* rt = Node()->GetRectTransform();
  // A count below 1 lays out nothing sensible: the cell size stays as set (no division by 0).
  const int n = ConstraintCount();
  if (!rt || n < 1 || GetConstraint() == Constraint::Flexible) return cell;
  const glm::vec2 size = rt->RectSize();
  if (GetConstraint() == Constraint::FixedColumnCount) {
    cell.x =
        (size.x - static_cast<float>(Padding().Horizontal()) - Spacing().x) / static_cast<float>(n);
    // The ratio is height per width here: a width of 100 at 0.5 gives a height of 50.
    if (keepAspectRatio) cell.y = cell.x * aspectRatio;
  } else {
    cell.y =
        (size.y - static_cast<float>(Padding().Vertical()) - Spacing().y) / static_cast<float>(n);
    if (keepAspectRatio) cell.x = cell.y * aspectRatio;
  }
  StoreCellSize(cell);
  return CellSize();
}

void DynamicGridLayoutGroup::CalculateLayoutInput(int axis) {
  UpdateCellSize();
  GridLayoutGroup::CalculateLayoutInput(axis);
}

void DynamicGridLayoutGroup::SetLayout(int axis) {
  UpdateCellSize();
  GridLayoutGroup::SetLayout(axis);
}

void DynamicGridLayoutGroup::Reflect(engine::ClassBuilder<DynamicGridLayoutGroup>& b) {
  ORLIN_PRIVATE_FIELDS(b, keepAspectRatio, aspectRatio)
}

}  // namespace Quarn

ORLIN_CLASS(Quarn::DynamicGridLayoutGroup, "Quarn.DynamicGridLayoutGroup")
