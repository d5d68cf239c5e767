// Sets its canvas's scale factor: a constant factor, a factor that scales a reference
// resolution to the screen (matching width, height or a blend of both in log space, or the
// factor that fits it inside or around the screen), or one that keeps physical sizes by the
// screen's density. It acts on root canvases only; in the Layout phase of each frame.
#pragma once

#include <glm/glm.hpp>

#include "engine/core/behaviour.h"

namespace engine {

class Canvas;

class CanvasScaler final : public Behaviour {
 public:
  enum class ScaleMode { ConstantPixelSize = 0, ScaleWithScreenSize = 1, ConstantPhysicalSize = 2 };
  enum class ScreenMatchMode { MatchWidthOrHeight = 0, Expand = 1, Shrink = 2 };
  enum class Unit { Centimeters = 0, Millimeters = 1, Inches = 2, Points = 3, Picas = 4 };

  ScaleMode UiScaleMode() const { return scaleMode_; }
  void SetUiScaleMode(ScaleMode m) { scaleMode_ = m; }
  float ScaleFactor() const { return scaleFactor_; }
  void SetScaleFactor(float f) { scaleFactor_ = f; }
  const glm::vec2& ReferenceResolution() const { return referenceResolution_; }
  void SetReferenceResolution(const glm::vec2& r) { referenceResolution_ = r; }
  ScreenMatchMode GetScreenMatchMode() const { return matchMode_; }
  void SetScreenMatchMode(ScreenMatchMode m) { matchMode_ = m; }
  // 0 matches the width, 1 the height.
  float MatchWidthOrHeight() const { return match_; }
  void SetMatchWidthOrHeight(float m) { match_ = m; }
  Unit PhysicalUnit() const { return unit_; }
  void SetPhysicalUnit(Unit u) { unit_ = u; }
  float FallbackScreenDpi() const { return fallbackDpi_; }
  void SetFallbackScreenDpi(float d) { fallbackDpi_ = d; }

  // The factor for a screen of `screen` pixels at `dpi` (0: unknown). Bad settings (zero or
  // non-finite reference sizes, factors) give 1 rather than an unusable canvas.
  float ComputeScaleFactor(const glm::vec2& screen, float dpi) const;
  // Applies the factor to the canvas on the same node (when it is a root canvas).
  void Handle();

  ORLIN_REFLECT(CanvasScaler);

 protected:
  void OnEnable() override;
  void OnDisable() override;

 private:
  ScaleMode scaleMode_ = ScaleMode::ConstantPixelSize;
  float scaleFactor_ = 1.0f;
  glm::vec2 referenceResolution_{800.0f, 600.0f};
  ScreenMatchMode matchMode_ = ScreenMatchMode::MatchWidthOrHeight;
  float match_ = 0.0f;
  Unit unit_ = Unit::Points;
  float fallbackDpi_ = 96.0f;
};

}  // namespace engine

ORLIN_ENUM(engine::CanvasScaler::ScaleMode, "Engine.UI.CanvasScaler+ScaleMode")
ORLIN_ENUM(engine::CanvasScaler::ScreenMatchMode, "Engine.UI.CanvasScaler+ScreenMatchMode")
ORLIN_ENUM(engine::CanvasScaler::Unit, "Engine.UI.CanvasScaler+Unit")
ORLIN_DECLARE_TYPE(engine::CanvasScaler)
