// The root of a UI tree: how it is drawn and, for the camera-space and world-space modes, the
// camera it is seen through. Its node has a rectangle transform.
#pragma once

#include <vector>

#include "engine/core/behaviour.h"
#include "engine/render/camera.h"

namespace engine {

enum class RenderMode { ScreenSpaceOverlay = 0, ScreenSpaceCamera = 1, WorldSpace = 2 };

// A canvas counts among the live canvases while it is enabled on a node active in the
// hierarchy.
class Canvas final : public Behaviour {
 public:
  Canvas() = default;
  ~Canvas() override;
  RenderMode GetRenderMode() const { return renderMode_; }
  void SetRenderMode(RenderMode m) { renderMode_ = m; }
  // The camera for the camera-space and world-space modes; null in the overlay mode.
  Camera* WorldCamera() const {
    return renderMode_ == RenderMode::ScreenSpaceOverlay ? nullptr : worldCamera_.Get();
  }
  void SetWorldCamera(Camera* camera) { worldCamera_ = camera; }

  // The live canvases, in the order they went live.
  static const std::vector<Canvas*>& LiveCanvases();

  ORLIN_REFLECT(Canvas);

 protected:
  void OnEnable() override;
  void OnDisable() override;

 private:
  RenderMode renderMode_ = RenderMode::ScreenSpaceOverlay;
  Ref<Camera> worldCamera_;
};

// The base of drawn UI elements (images, texts); the UI toolkit derives its elements from it.
class Graphic : public Behaviour {
 public:
  ORLIN_REFLECT(Graphic);

 protected:
  Graphic() = default;
};

}  // namespace engine

ORLIN_ENUM(engine::RenderMode, "Engine.RenderMode")
ORLIN_DECLARE_TYPE(engine::Canvas)
ORLIN_DECLARE_TYPE(engine::Graphic)
