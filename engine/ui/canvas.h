// The root of a UI tree: how it is drawn and, for the camera-space and world-space modes, the
// camera it is seen through. Its node has a rectangle transform. A root canvas in a screen mode
// drives its own rectangle: it covers the screen (or the camera's view at the plane distance) in
// canvas units of 1 / scale factor pixels. A canvas below another is nested: it lays out as an
// ordinary element and sorts with its root unless it overrides the sorting.
#pragma once

#include <string>
#include <vector>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "engine/core/behaviour.h"
#include "engine/core/scene_changes.h"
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
  void SetRenderMode(RenderMode m);
  // The camera for the camera-space and world-space modes; null in the overlay mode.
  Camera* WorldCamera() const {
    return renderMode_ == RenderMode::ScreenSpaceOverlay ? nullptr : worldCamera_.Get();
  }
  void SetWorldCamera(Camera* camera);
  // The camera that sees the canvas for raycasts: null for overlay canvases (and camera-space
  // ones without a camera), which live in screen pixels.
  Camera* EventCamera() const;
  // Distance of a camera-space canvas in front of its camera.
  float PlaneDistance() const { return planeDistance_; }
  void SetPlaneDistance(float d);

  int SortingOrder() const;
  void SetSortingOrder(int order) {
    sortingOrder_ = order;
    SceneChanges::Mark();
  }
  // The sorting layer renderers placed in front of it take (the canvas itself is drawn by
  // order).
  const std::string& SortingLayerName() const { return sortingLayerName_; }
  void SetSortingLayerName(std::string name) { sortingLayerName_ = std::move(name); }
  // A nested canvas with override sorting sorts by its own order, else by its root's.
  bool OverrideSorting() const { return overrideSorting_; }
  void SetOverrideSorting(bool v) {
    overrideSorting_ = v;
    SceneChanges::Mark();
  }

  // Pixels per canvas unit, set by a canvas scaler (1 without one); a nested canvas takes its
  // root's.
  float ScaleFactor() const;
  void SetScaleFactor(float f);
  float ReferencePixelsPerUnit() const { return referencePixelsPerUnit_; }
  void SetReferencePixelsPerUnit(float v) { referencePixelsPerUnit_ = v; }

  // No live canvas above this one.
  bool IsRootCanvas() const;
  Canvas* RootCanvas();
  // The nearest live canvas at or above `node`.
  static Canvas* Of(const SceneNode* node);

  // Brings a root canvas's rectangle in line with the screen, its camera and its scale factor
  // (the Layout phase calls it each frame). Returns true when it changed (the layout and the
  // graphics below are then queued).
  bool UpdateRootRect();

  // The live canvases, in the order they went live.
  static const std::vector<Canvas*>& LiveCanvases();

  ORLIN_REFLECT(Canvas);

 protected:
  void OnEnable() override;
  void OnDisable() override;
  void FieldsWritten() override;

 private:
  RenderMode renderMode_ = RenderMode::ScreenSpaceOverlay;
  Ref<Camera> worldCamera_;
  float planeDistance_ = 100.0f;
  int sortingOrder_ = 0;
  std::string sortingLayerName_ = "Default";
  bool overrideSorting_ = false;
  float scaleFactor_ = 1.0f;
  float referencePixelsPerUnit_ = 100.0f;

  // What the rectangle was last driven to.
  struct Driven {
    glm::vec3 position{0.0f};
    glm::quat rotation{1.0f, 0.0f, 0.0f, 0.0f};
    glm::vec3 scale{0.0f};
    glm::vec2 size{-1.0f};
    bool operator==(const Driven&) const = default;
  };
  Driven driven_;
};

}  // namespace engine

ORLIN_ENUM(engine::RenderMode, "Engine.RenderMode")
ORLIN_DECLARE_TYPE(engine::Canvas)

#include "engine/ui/graphic.h"  // callers of the canvas reach its graphics too
