// Controllers that size their own node: to its layout's minimum or preferred size (content size
// fitter), or to an aspect ratio (aspect ratio fitter).
#pragma once

#include "engine/core/behaviour.h"
#include "engine/ui/canvas_update_registry.h"

namespace engine {

class ContentSizeFitter : public Behaviour, public LayoutSelfController {
 public:
  enum class FitMode { Unconstrained = 0, MinSize = 1, PreferredSize = 2 };
  FitMode HorizontalFit() const { return horizontalFit_; }
  void SetHorizontalFit(FitMode m);
  FitMode VerticalFit() const { return verticalFit_; }
  void SetVerticalFit(FitMode m);
  void SetLayout(int axis) override;
  ORLIN_REFLECT(ContentSizeFitter);

 protected:
  void OnEnable() override { Dirty(); }
  void OnDisable() override { Dirty(); }

 private:
  void Dirty();
  FitMode horizontalFit_ = FitMode::Unconstrained;
  FitMode verticalFit_ = FitMode::Unconstrained;
};

class AspectRatioFitter final : public Behaviour, public LayoutSelfController {
 public:
  enum class AspectMode {
    None = 0,
    WidthControlsHeight = 1,
    HeightControlsWidth = 2,
    FitInParent = 3,
    EnvelopeParent = 4
  };
  AspectMode GetAspectMode() const { return mode_; }
  void SetAspectMode(AspectMode m);
  // Width over height; not finite or not positive keeps the old one.
  float AspectRatio() const { return ratio_; }
  void SetAspectRatio(float r);
  void SetLayout(int axis) override;
  ORLIN_REFLECT(AspectRatioFitter);

 protected:
  void OnEnable() override { Dirty(); }
  void OnDisable() override { Dirty(); }
  void OnTransformParentChanged() override { Dirty(); }

 private:
  void Dirty();
  AspectMode mode_ = AspectMode::None;
  float ratio_ = 1.0f;
};

}  // namespace engine

ORLIN_ENUM(engine::ContentSizeFitter::FitMode, "Engine.UI.ContentSizeFitter+FitMode")
ORLIN_ENUM(engine::AspectRatioFitter::AspectMode, "Engine.UI.AspectRatioFitter+AspectMode")
ORLIN_DECLARE_TYPE(engine::ContentSizeFitter)
ORLIN_DECLARE_TYPE(engine::AspectRatioFitter)
