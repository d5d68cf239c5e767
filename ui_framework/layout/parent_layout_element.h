// A layout element whose preferred width or height is borrowed from another rectangle's size
// delta (with `screenWidth` / `screenHeight` on and a target set); otherwise its own values.
#pragma once

#include "engine/core/rect_transform.h"
#include "engine/ui/layout/layout_element.h"

namespace Quarn {

class ParentLayoutElement : public engine::LayoutElement {
 public:
  float PreferredSize(int axis) const override;
  engine::RectTransform* Target() const { return target.Get(); }
  void SetTarget(engine::RectTransform* rt) { target = rt; }
  void SetBorrowed(bool width, bool height) {
    screenWidth = width;
    screenHeight = height;
  }

  ORLIN_REFLECT(ParentLayoutElement);

 private:
  bool screenHeight = false;
  bool screenWidth = false;
  engine::Ref<engine::RectTransform> target;
};

}  // namespace Quarn

ORLIN_DECLARE_TYPE(Quarn::ParentLayoutElement)
