/*
 * Tracks the enabled canvases and finds the nearest enabled one up the node tree, which decides
 * whether a canvas is a root. Nested canvases read their scale factor, and their order unless
 * overridden, from the root. A root in a screen mode has its rectangle computed from the screen or
 * camera and written only when the result differs from the last one; changes of mode, camera or
 * distance are picked up by the next UpdateRootRect call.
 */
#include "engine/ui/canvas.h"

#include <cmath>
#include <vector>

#include "engine/core/live_list.h"
#include "engine/core/scene_node.h"
#include "engine/core/transform.h"
#include "engine/render/screen.h"
#include "engine/ui/canvas_update_registry.h"
#include "engine/ui/rect_layout.h"
#include "engine/ui/rect_transform_utility.h"

ORLIN_DEFINE_TYPE(engine::Canvas, engine::Behaviour, "Engine.Canvas")

namespace engine {

void Canvas::Reflect(ClassBuilder<Canvas>& b) {
  b.Field<&Canvas::renderMode_>("renderMode")
      .Field<&Canvas::worldCamera_>("worldCamera")
      .Field<&Canvas::planeDistance_>("planeDistance")
      .Field<&Canvas::sortingOrder_>("sortingOrder")
      .Field<&Canvas::sortingLayerName_>("sortingLayerName")
      .Field<&Canvas::overrideSorting_>("overrideSorting")
      .Field<&Canvas::referencePixelsPerUnit_>("referencePixelsPerUnit");
}

namespace {
LiveList<Canvas>& Live() {
  static LiveList<Canvas> list;
  return list;
}

// Starts at the parent node, because Of would otherwise return this canvas itself.
Canvas* ParentCanvas(const Canvas& c) {
  const SceneNode* parent = c.Node()->Parent();
  return parent ? Canvas::Of(parent) : nullptr;
}
}  // namespace

Canvas::~Canvas() {
  Live().Remove(this);
}

const std::vector<Canvas*>& Canvas::LiveCanvases() {
  return Live().Items();
}

void Canvas::OnEnable() {
  Live().Add(this);
  CanvasUpdateRegistry::Use();
  driven_ = Driven{};  // the next Layout phase drives the rectangle
}

void Canvas::OnDisable() {
  Live().Remove(this);
}

void Canvas::FieldsWritten() {
  Behaviour::FieldsWritten();
  if (!std::isfinite(planeDistance_)) planeDistance_ = 100.0f;
}

void Canvas::SetRenderMode(RenderMode m) {
  renderMode_ = m;
}

void Canvas::SetWorldCamera(Camera* camera) {
  worldCamera_ = camera;
}

void Canvas::SetPlaneDistance(float d) {
  if (std::isfinite(d)) planeDistance_ = d;
}

Camera* Canvas::EventCamera() const {
  return renderMode_ == RenderMode::ScreenSpaceOverlay ? nullptr : worldCamera_.Get();
}

// Disabled canvases are passed over, so disabling a root makes the nearest canvases below it roots
// themselves.
Canvas* Canvas::Of(const SceneNode* node) {
  for (const SceneNode* n = node; n; n = n->Parent())
    if (Canvas* c = n->GetComponent<Canvas>(); c && c->IsActiveAndEnabled()) return c;
  return nullptr;
}

bool Canvas::IsRootCanvas() const {
  return ParentCanvas(*this) == nullptr;
}

Canvas* Canvas::RootCanvas() {
  Canvas* c = this;
  while (Canvas* p = ParentCanvas(*c)) c = p;
  return c;
}

int Canvas::SortingOrder() const {
  if (IsRootCanvas() || overrideSorting_) return sortingOrder_;
  return const_cast<Canvas*>(this)->RootCanvas()->sortingOrder_;
}

float Canvas::ScaleFactor() const {
  if (IsRootCanvas()) return scaleFactor_;
  return const_cast<Canvas*>(this)->RootCanvas()->scaleFactor_;
}

void Canvas::SetScaleFactor(float f) {
  if (!std::isfinite(f) || f <= 0.0f) return;  // a canvas of no size takes no input
  scaleFactor_ = f;
}

bool Canvas::UpdateRootRect() {
  RectTransform* rt = Node()->GetRectTransform();
  if (!rt || !IsRootCanvas() || renderMode_ == RenderMode::WorldSpace) return false;
  const glm::vec2 screen(static_cast<float>(Screen::Width()), static_cast<float>(Screen::Height()));
  Driven want;
  // For example, a 1920 by 1080 screen at factor 2 gives a 960 by 540 rectangle scaled by 2 and
  // centred at (960, 540).
  want.size = screen / scaleFactor_;
  want.scale = glm::vec3(scaleFactor_);
  want.position = glm::vec3(screen * 0.5f, 0.0f);
  if (Camera* cam = EventCamera()) {
    const Rect pixels = cam->PixelRect();
    // World height of the view at the plane distance. An orthographic size of 5 gives 10; over
    // 1000 pixels that is 0.01 per pixel, and at factor 2 a rectangle 500 units high, scaled by
    // 0.02, fills the 10 again.
    const float worldHeight =
        cam->Orthographic()
            ? 2.0f * cam->OrthographicSize()
            : 2.0f * planeDistance_ * std::tan(glm::radians(cam->FieldOfView()) * 0.5f);
    const float perPixel = pixels.height > 0 ? worldHeight / pixels.height : 0.0f;
    want.size = pixels.Size() / scaleFactor_;
    want.scale = glm::vec3(perPixel * scaleFactor_);
    const Transform* ct = cam->GetTransform();
    want.rotation = ct->Rotation();
    want.position = ct->Position() + ct->Forward() * planeDistance_;
  }
  // The default Driven has a size of -1, which no real screen yields, so the rectangle is written
  // again after OnEnable resets it.
  if (want == driven_) return false;
  driven_ = want;
  RectLayout::ChangeKeepingChildren(*rt, [&] {
    rt->SetAnchorMin({0, 0});
    rt->SetAnchorMax({0, 0});
    // The centre pivot goes with want.position, which is the middle of the screen or a point on
    // the camera's forward axis.
    rt->SetPivot({0.5f, 0.5f});
    rt->SetSizeDelta(want.size);
    rt->SetLocalScale(want.scale);
    rt->SetRotation(want.rotation);
    rt->SetPosition(want.position);
  });
  CanvasUpdateRegistry::MarkSubtreeDirty(Node());
  return true;
}

}  // namespace engine
