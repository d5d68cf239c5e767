#include "hud/widgets/screen_fitters.h"

#include "engine/core/rect_transform.h"
#include "engine/core/scene_node.h"
#include "engine/render/screen.h"
#include "engine/ui/canvas_scaler.h"
#include "engine/ui/rect_layout.h"

ORLIN_CLASS(Orlin::UI::SafeAreaAdjuster, "Orlin.UI.SafeAreaAdjuster")
ORLIN_CLASS(Orlin::UI::UIAspectRatioFitter, "Orlin.UI.UIAspectRatioFitter")

namespace Orlin::UI {

void SafeAreaAdjuster::Reflect(engine::ClassBuilder<SafeAreaAdjuster>&) {}

engine::Rect SafeAreaAdjuster::GetSafeArea() {
  return engine::Screen::SafeArea();
}

void SafeAreaAdjuster::Awake() {
  rectTransformToAdjust = Node()->GetRectTransform();
  Refresh();
}

void SafeAreaAdjuster::Update() {
  Refresh();
}

void SafeAreaAdjuster::Refresh() {
  const engine::Rect area = GetSafeArea();
  if (area == lastSafeArea || !rectTransformToAdjust) return;
  lastSafeArea = area;
  const auto width = static_cast<float>(engine::Screen::Width());
  const auto height = static_cast<float>(engine::Screen::Height());
  if (width <= 0 || height <= 0) return;
  // The rectangles below keep their places on their anchors (a bar anchored to the top stays
  // at the safe area's top).
  engine::RectLayout::ChangeKeepingChildren(*rectTransformToAdjust, [&] {
    rectTransformToAdjust->SetAnchorMin({area.x / width, area.y / height});
    rectTransformToAdjust->SetAnchorMax({area.xMax() / width, area.yMax() / height});
  });
  ++anchorWrites_;
}

void UIAspectRatioFitter::Reflect(engine::ClassBuilder<UIAspectRatioFitter>& b) {
  ORLIN_FIELDS(b, canvasScaler)
}

void UIAspectRatioFitter::Awake() {
  Apply();
}

void UIAspectRatioFitter::Update() {
  // A window resized or a device turned after start keeps its layout whole.
  if (engine::Screen::Width() != width_ || engine::Screen::Height() != height_) Apply();
}

void UIAspectRatioFitter::Apply() {
  width_ = engine::Screen::Width();
  height_ = engine::Screen::Height();
  if (!canvasScaler || width_ <= 0) return;
  const float ratio = static_cast<float>(height_) / static_cast<float>(width_);
  // Tall phones and tablets keep the whole layout on screen; common phones match a side.
  canvasScaler->SetScreenMatchMode(ratio < 1.4f || ratio > 1.8f
                                       ? engine::CanvasScaler::ScreenMatchMode::Expand
                                       : engine::CanvasScaler::ScreenMatchMode::MatchWidthOrHeight);
}

}  // namespace Orlin::UI
