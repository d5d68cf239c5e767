// The root of a UI tree: how it is drawn and, for the camera-space and world-space modes, the
// camera it is seen through. Its node has a rectangle transform.
#pragma once

#include "engine/core/component.h"
#include "engine/render/camera.h"

namespace engine {

enum class RenderMode { ScreenSpaceOverlay = 0, ScreenSpaceCamera = 1, WorldSpace = 2 };

class Canvas final : public Component {
 public:
  Canvas() = default;
  RenderMode GetRenderMode() const { return renderMode_; }
  void SetRenderMode(RenderMode m) { renderMode_ = m; }
  // The camera for the camera-space and world-space modes; null in the overlay mode.
  Camera* WorldCamera() const {
    return renderMode_ == RenderMode::ScreenSpaceOverlay ? nullptr : worldCamera_.Get();
  }
  void SetWorldCamera(Camera* camera) { worldCamera_ = camera; }
  ORLIN_REFLECT(Canvas);

 private:
  RenderMode renderMode_ = RenderMode::ScreenSpaceOverlay;
  Ref<Camera> worldCamera_;
};

// The base of drawn UI elements (images, texts); the UI toolkit derives its elements from it.
class Graphic : public Component {
 public:
  ORLIN_REFLECT(Graphic);

 protected:
  Graphic() = default;
};

}  // namespace engine

ORLIN_ENUM(engine::RenderMode, "Engine.RenderMode")
ORLIN_DECLARE_TYPE(engine::Canvas)
ORLIN_DECLARE_TYPE(engine::Graphic)
