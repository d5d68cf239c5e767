// Places the children on a circle of `radius` (or on the ellipse that fills the element, with
// `envelopeInParent`), from `startAngle` clockwise with 0 degrees up, each a step of the angle
// range divided by the number of children further on.
#pragma once

#include "engine/ui/layout/layout_group.h"
#include "foundation/utilities/min_max.h"

namespace Quarn {

class RadialLayout : public engine::LayoutGroup {
 public:
  bool EnvelopeInParent() const { return envelopeInParent; }
  void SetEnvelopeInParent(bool v);
  float Radius() const { return radius; }
  void SetRadius(float v);
  const MinMaxFloat& AngleRange() const { return angleRange; }
  void SetAngleRange(const MinMaxFloat& v);
  float StartAngle() const { return startAngle; }
  void SetStartAngle(float v);

  // Asked for its sizes, the group places its children; its own layout steps do nothing.
  void CalculateLayoutInput(int axis) override;
  void SetLayout(int) override {}
  void CalculateRadial();

  ORLIN_REFLECT(RadialLayout);

 protected:
  void OnEnable() override;

 private:
  bool envelopeInParent = false;
  float radius = 1.0f;
  MinMaxFloat angleRange{0.0f, 360.0f};
  float startAngle = 0.0f;
};

}  // namespace Quarn

ORLIN_DECLARE_TYPE(Quarn::RadialLayout)
