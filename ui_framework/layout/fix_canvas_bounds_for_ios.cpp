/*
 * Pins a rectangle's anchors to the safe area as fractions of the screen size. It polls each
 * frame, but writes only when the area differs from the last one applied.
 */
#include "ui_framework/layout/fix_canvas_bounds_for_ios.h"

#include "engine/render/screen.h"

namespace Quarn {

void FixCanvasBoundsForIOS::OnCachedAwake() {
  if (!target) target = cachedRectTransform();
  ApplySafeArea();
}

void FixCanvasBoundsForIOS::Update() {
  ApplySafeArea();
}

void FixCanvasBoundsForIOS::ApplySafeArea() {
  const engine::Rect area = engine::Screen::SafeArea();
  if (area.x == lastSafeArea.x && area.y == lastSafeArea.y && area.width == lastSafeArea.width &&
      area.height == lastSafeArea.height)
    return;
  const float w = static_cast<float>(engine::Screen::Width());
  const float h = static_cast<float>(engine::Screen::Height());
  if (!target || w <= 0.0f || h <= 0.0f) return;  // no screen yet: try again next frame
  // Anchors are fractions of the parent: y 40 and height 520 on a 600 high screen give 0.067 and
  // 0.933.
  target->SetAnchorMin({area.x / w, area.y / h});
  target->SetAnchorMax({(area.x + area.width) / w, (area.y + area.height) / h});
  // Remembered last, so an early return above does not count as applied.
  lastSafeArea = area;
}

void FixCanvasBoundsForIOS::Reflect(engine::ClassBuilder<FixCanvasBoundsForIOS>& b) {
  ORLIN_PRIVATE_FIELDS(b, target)
}

}  // namespace Quarn

ORLIN_CLASS(Quarn::FixCanvasBoundsForIOS, "Quarn.FixCanvasBoundsForIOS")
