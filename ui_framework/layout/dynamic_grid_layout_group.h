// A grid whose cells follow the space: with a fixed column count the cell width is the width
// left after padding and one spacing, divided by the count (the height follows the aspect ratio
// when kept); a fixed row count does the same with heights. Flexible grids keep their cell size.
#pragma once

#include <vector>

#include "engine/render/geometry.h"
#include "engine/ui/layout/layout_group.h"

namespace Quarn {

class DynamicGridLayoutGroup : public engine::GridLayoutGroup {
 public:
  bool KeepAspectRatio() const { return keepAspectRatio; }
  void SetKeepAspectRatio(bool v);
  float AspectRatio() const { return aspectRatio; }
  void SetAspectRatio(float v);

  void CalculateLayoutInput(int axis) override;
  void SetLayout(int axis) override;
  // The cell size for the current rectangle (also stored on the grid).
  glm::vec2 UpdateCellSize();

  ORLIN_REFLECT(DynamicGridLayoutGroup);

 private:
  bool keepAspectRatio = false;
  float aspectRatio = 1.0f;
  std::vector<engine::Rect> cells;  // kept for whoever places cells; the layout does not read it
};

}  // namespace Quarn

ORLIN_DECLARE_TYPE(Quarn::DynamicGridLayoutGroup)
