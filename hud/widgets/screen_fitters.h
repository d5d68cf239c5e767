// Fitting the interface to the device: a rectangle anchored to the screen's safe area and the
// canvas scaler's match mode chosen by the screen's aspect ratio, both followed every frame.
#pragma once

#include "engine/core/object.h"
#include "engine/core/script.h"
#include "engine/render/geometry.h"

namespace engine {
class CanvasScaler;
class RectTransform;
}  // namespace engine

namespace Orlin::UI {

class SafeAreaAdjuster : public engine::Script {
 public:
  ORLIN_REFLECT(SafeAreaAdjuster);

  static engine::Rect GetSafeArea();
  // How often the anchors were written (they are only when the safe area changed).
  int AnchorWrites() const { return anchorWrites_; }

 protected:
  void Awake() override;
  void Update() override;

 private:
  void Refresh();

  engine::Ref<engine::RectTransform> rectTransformToAdjust;
  engine::Rect lastSafeArea;
  int anchorWrites_ = 0;
};

class UIAspectRatioFitter : public engine::Script {
 public:
  ORLIN_REFLECT(UIAspectRatioFitter);

  engine::Ref<engine::CanvasScaler> canvasScaler;

 protected:
  void Awake() override;
  void Update() override;

 private:
  void Apply();

  int width_ = 0;
  int height_ = 0;
};

}  // namespace Orlin::UI

ORLIN_DECLARE_TYPE(Orlin::UI::SafeAreaAdjuster)
ORLIN_DECLARE_TYPE(Orlin::UI::UIAspectRatioFitter)
