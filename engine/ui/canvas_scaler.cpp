/*
 * Turns the scale mode, the screen size and its density into pixels per canvas unit and stores the
 * result on the canvas of the same node. ComputeScaleFactor does the arithmetic without side
 * effects, and Handle feeds it the current screen. Handle has to run before the canvas updates its
 * rectangle, or that rectangle is sized with the previous factor.
 */
#include "engine/ui/canvas_scaler.h"

#include <cmath>

#include "engine/core/scene_node.h"
#include "engine/render/screen.h"
#include "engine/ui/canvas.h"
#include "engine/ui/canvas_update_registry.h"

ORLIN_DEFINE_TYPE(engine::CanvasScaler, engine::Behaviour, "Engine.UI.CanvasScaler")

namespace engine {

void CanvasScaler::Reflect(ClassBuilder<CanvasScaler>& b) {
  b.Field<&CanvasScaler::scaleMode_>("uiScaleMode")
      .Field<&CanvasScaler::scaleFactor_>("scaleFactor")
      .Field<&CanvasScaler::referenceResolution_>("referenceResolution")
      .Field<&CanvasScaler::matchMode_>("screenMatchMode")
      .Field<&CanvasScaler::match_>("matchWidthOrHeight")
      .Field<&CanvasScaler::unit_>("physicalUnit")
      .Field<&CanvasScaler::fallbackDpi_>("fallbackScreenDPI");
}

namespace {
bool Usable(float v) {
  return std::isfinite(v) && v > 0.0f;
}
}  // namespace

float CanvasScaler::ComputeScaleFactor(const glm::vec2& screen, float dpi) const {
  float factor = 1.0f;
  switch (scaleMode_) {
    case ScaleMode::ConstantPixelSize:
      factor = scaleFactor_;
      break;
    case ScaleMode::ScaleWithScreenSize: {
      const glm::vec2 ref = referenceResolution_;
      // Leaves the factor at 1; the logarithms below also need ratios above zero.
      if (!Usable(ref.x) || !Usable(ref.y) || !Usable(screen.x) || !Usable(screen.y)) break;
      const glm::vec2 ratio = screen / ref;
      switch (matchMode_) {
        case ScreenMatchMode::MatchWidthOrHeight: {
          // Blending in log space keeps a half-way match fair to both axes.
          const float m = std::isfinite(match_) ? std::clamp(match_, 0.0f, 1.0f) : 0.0f;
          // With a 1600 by 600 screen and an 800 by 600 reference the ratios are 2 and 1, so a
          // match of 0.5 gives 2 to the power 0.5, about 1.41.
          factor = std::exp2(std::log2(ratio.x) * (1.0f - m) + std::log2(ratio.y) * m);
          break;
        }
        case ScreenMatchMode::Expand:
          // The smaller ratio keeps the canvas at least as large as the reference: 1 in that case,
          // for 1600 by 600 units.
          factor = std::min(ratio.x, ratio.y);
          break;
        case ScreenMatchMode::Shrink:
          // The larger ratio keeps the canvas within the reference: 2 in that case, for 800 by 300
          // units.
          factor = std::max(ratio.x, ratio.y);
          break;
      }
      break;
    }
    case ScaleMode::ConstantPhysicalSize: {
      const float current = Usable(dpi) ? dpi : fallbackDpi_;
      float perInch = 72.0f;
      switch (unit_) {
        case Unit::Centimeters:
          perInch = 2.54f;
          break;
        case Unit::Millimeters:
          perInch = 25.4f;
          break;
        case Unit::Inches:
          perInch = 1.0f;
          break;
        case Unit::Points:
          perInch = 72.0f;
          break;
        case Unit::Picas:
          perInch = 6.0f;
          break;
      }
      // At 96 dpi a point becomes 96 / 72, about 1.33 pixels.
      factor = current / perInch;
      break;
    }
  }
  return Usable(factor) ? factor : 1.0f;
}

void CanvasScaler::Handle() {
  Canvas* canvas = GetComponent<Canvas>();
  if (!canvas || !canvas->IsRootCanvas()) return;
  const glm::vec2 screen(static_cast<float>(Screen::Width()), static_cast<float>(Screen::Height()));
  canvas->SetScaleFactor(ComputeScaleFactor(screen, Screen::Dpi()));
}

void CanvasScaler::OnEnable() {
  CanvasUpdateRegistry::Use();
}

void CanvasScaler::OnDisable() {
  // Back to the canvas's default, since the last factor would otherwise stay in force.
  if (Canvas* canvas = GetComponent<Canvas>()) canvas->SetScaleFactor(1.0f);
}

}  // namespace engine
