// Stretches a rectangle (its own when no target is set) over the screen's safe area, by
// anchors, at creation and whenever the area changes.
#pragma once

#include "engine/render/geometry.h"
#include "foundation/core/cached_scene_behaviour.h"

namespace Quarn {

class FixCanvasBoundsForIOS : public CachedSceneBehaviour {
 public:
  void Update() override;
  void ApplySafeArea();

  ORLIN_REFLECT(FixCanvasBoundsForIOS);

 protected:
  void OnCachedAwake() override;

 private:
  engine::Ref<engine::RectTransform> target;
  engine::Rect lastSafeArea{0, 0, 0, 0};
};

}  // namespace Quarn

ORLIN_DECLARE_TYPE(Quarn::FixCanvasBoundsForIOS)
