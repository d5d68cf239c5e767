// Masks clip the graphics below them to a rectangle and let pointer events through only inside
// it. A rect mask clips to its own rectangle (the renderer scissors by Graphic::ClipRect, and
// graphics wholly outside are culled); a mask clips to the graphic on its node, which it may
// hide (the renderer clips by stencil).
#pragma once

#include "engine/core/behaviour.h"
#include "engine/ui/graphic.h"

namespace engine {

class RectMask2D final : public Behaviour, public CanvasRaycastFilter {
 public:
  bool IsRaycastLocationValid(const glm::vec2& screenPoint, const Camera* eventCamera) override;
  ORLIN_REFLECT(RectMask2D);

 protected:
  void OnEnable() override { Dirty(); }
  void OnDisable() override { Dirty(); }

 private:
  void Dirty();
};

class Mask final : public Behaviour, public CanvasRaycastFilter {
 public:
  bool ShowMaskGraphic() const { return showMaskGraphic_; }
  void SetShowMaskGraphic(bool v);
  bool IsRaycastLocationValid(const glm::vec2& screenPoint, const Camera* eventCamera) override;
  ORLIN_REFLECT(Mask);

 protected:
  void OnEnable() override { Dirty(); }
  void OnDisable() override { Dirty(); }

 private:
  void Dirty();
  bool showMaskGraphic_ = true;
};

}  // namespace engine

ORLIN_DECLARE_TYPE(engine::RectMask2D)
ORLIN_DECLARE_TYPE(engine::Mask)
