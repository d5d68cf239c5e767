/*
 * Tracks the enabled cameras and turns a camera's settings and node pose into matrices, pixel
 * areas and conversions between world, viewport and screen. Screen conversions go by way of
 * viewport coordinates, where 0 to 1 spans the camera's pixel area, and z carries the depth along
 * the forward axis all the way. The matrices are worked out anew on each call unless an override
 * is set, so a moved node or a resized target takes effect at the next call. Drawing itself is
 * left to the render backend.
 */
#include "engine/render/camera.h"

#include <glm/gtc/matrix_transform.hpp>

#include "engine/core/live_list.h"
#include "engine/core/scene_node.h"
#include "engine/core/transform.h"
#include "engine/render/graphics.h"
#include "engine/render/render_texture.h"
#include "engine/render/screen.h"

ORLIN_DEFINE_TYPE(engine::Camera, engine::Script, "Engine.Camera")

namespace engine {

// The viewport rectangle, the matrix overrides and the command buffers are not bound, so
// reflection does not see them.
void Camera::Reflect(ClassBuilder<Camera>& b) {
  b.Field<&Camera::fieldOfView_>("fieldOfView")
      .Field<&Camera::nearClipPlane_>("nearClipPlane")
      .Field<&Camera::farClipPlane_>("farClipPlane")
      .Field<&Camera::orthographic_>("orthographic")
      .Field<&Camera::orthographicSize_>("orthographicSize")
      .Field<&Camera::cullingMask_>("cullingMask")
      .Field<&Camera::depth_>("depth")
      .Field<&Camera::clearFlags_>("clearFlags")
      .Field<&Camera::backgroundColor_>("backgroundColor")
      .Field<&Camera::targetTexture_>("targetTexture");
}

namespace {
LiveList<Camera>& EnabledCameras() {
  static LiveList<Camera> cameras;
  return cameras;
}

// Camera-space depth along the forward axis.
float DepthOf(const glm::mat4& worldToCamera, const glm::vec3& world) {
  // Camera space looks down -z, so the sign is flipped to make points in front positive.
  return -(worldToCamera * glm::vec4(world, 1.0f)).z;
}
}  // namespace

Camera::Camera() = default;

Camera::~Camera() {
  EnabledCameras().Remove(this);
}

void Camera::OnEnable() {
  EnabledCameras().Add(this);
}

void Camera::OnDisable() {
  EnabledCameras().Remove(this);
}

// rect_ holds fractions of the target: a width of 0.5 on an 800 pixel target gives 400. A target
// texture takes precedence over the screen.
Rect Camera::PixelRect() const {
  const float w = static_cast<float>(targetTexture_ ? targetTexture_->Width() : Screen::Width());
  const float h = static_cast<float>(targetTexture_ ? targetTexture_->Height() : Screen::Height());
  return Rect(rect_.x * w, rect_.y * h, rect_.width * w, rect_.height * h);
}

int Camera::PixelWidth() const {
  // The cast drops the fraction, so 400.7 becomes 400.
  return static_cast<int>(PixelRect().width);
}

int Camera::PixelHeight() const {
  return static_cast<int>(PixelRect().height);
}

float Camera::Aspect() const {
  Rect r = PixelRect();
  // A target without height yields 1 instead of a division by zero.
  return r.height > 0 ? r.width / r.height : 1.0f;
}

void Camera::AddCommandBuffer(CameraEvent event, std::shared_ptr<CommandBuffer> buffer) {
  // A null buffer is ignored, but one added twice is stored twice.
  if (buffer) commandBuffers_.emplace_back(event, std::move(buffer));
}

void Camera::RemoveCommandBuffer(CameraEvent event, const std::shared_ptr<CommandBuffer>& buffer) {
  // Matches by event and pointer, and removes all duplicates of that pair in one call.
  std::erase_if(commandBuffers_,
                [&](const auto& e) { return e.first == event && e.second == buffer; });
}

std::vector<std::shared_ptr<CommandBuffer>> Camera::GetCommandBuffers(CameraEvent event) const {
  std::vector<std::shared_ptr<CommandBuffer>> out;
  for (const auto& [e, b] : commandBuffers_)
    if (e == event) out.push_back(b);
  return out;
}

void Camera::Render() {
  if (RenderBackend* backend = Graphics::Backend()) backend->RenderCamera(*this);
}

glm::mat4 Camera::ProjectionMatrix() const {
  // An explicit matrix wins over the lens settings and the aspect.
  if (projection_) return *projection_;
  if (orthographic_) {
    // The orthographic size is half the height: 5 at aspect 2 shows an area 20 wide and 10 high.
    const float h = orthographicSize_, w = orthographicSize_ * Aspect();
    return glm::ortho(-w, w, -h, h, nearClipPlane_, farClipPlane_);
  }
  return glm::perspective(glm::radians(fieldOfView_), Aspect(), nearClipPlane_, farClipPlane_);
}

glm::mat4 Camera::WorldToCameraMatrix() const {
  if (worldToCamera_) return *worldToCamera_;
  // Camera space looks down -z: flip the node's forward axis.
  const Transform* t = GetTransform();
  // The node's scale is left out, so scaling the node does not distort the view.
  glm::mat4 pose = glm::translate(glm::mat4(1.0f), t->Position()) * glm::mat4_cast(t->Rotation());
  return glm::scale(glm::mat4(1.0f), glm::vec3(1, 1, -1)) * glm::inverse(pose);
}

glm::vec3 Camera::WorldToViewportPoint(const glm::vec3& world) const {
  const glm::mat4 view = WorldToCameraMatrix();
  glm::vec4 clip = ProjectionMatrix() * view * glm::vec4(world, 1.0f);
  // In perspective, w is 0 for a point level with the camera; dividing by 1 instead keeps the
  // result finite.
  const float w = clip.w != 0.0f ? clip.w : 1.0f;
  return {clip.x / w * 0.5f + 0.5f, clip.y / w * 0.5f + 0.5f, DepthOf(view, world)};
}

glm::vec3 Camera::WorldToScreenPoint(const glm::vec3& world) const {
  return ViewportToScreenPoint(WorldToViewportPoint(world));
}

glm::vec3 Camera::ViewportToScreenPoint(const glm::vec3& v) const {
  Rect r = PixelRect();
  return {r.x + v.x * r.width, r.y + v.y * r.height, v.z};
}

glm::vec3 Camera::ScreenToViewportPoint(const glm::vec3& s) const {
  Rect r = PixelRect();
  // An empty pixel area maps to 0 rather than dividing by zero.
  return {r.width != 0 ? (s.x - r.x) / r.width : 0.0f,
          r.height != 0 ? (s.y - r.y) / r.height : 0.0f, s.z};
}

glm::vec3 Camera::ViewportToWorldPoint(const glm::vec3& v) const {
  // Unproject the viewport point on the near and far planes; depth is linear along that line.
  const glm::mat4 view = WorldToCameraMatrix();
  const glm::mat4 inv = glm::inverse(ProjectionMatrix() * view);
  const float nx = v.x * 2.0f - 1.0f, ny = v.y * 2.0f - 1.0f;
  glm::vec4 n = inv * glm::vec4(nx, ny, -1.0f, 1.0f);
  glm::vec4 f = inv * glm::vec4(nx, ny, 1.0f, 1.0f);
  const glm::vec3 nearPoint = glm::vec3(n) / n.w, farPoint = glm::vec3(f) / f.w;
  const float dn = DepthOf(view, nearPoint), df = DepthOf(view, farPoint);
  // With planes at depths 1 and 10, a requested depth of 5.5 gives t = 0.5. t is not clamped, so
  // depths beyond the planes extend the same line.
  const float t = df != dn ? (v.z - dn) / (df - dn) : 0.0f;
  return nearPoint + (farPoint - nearPoint) * t;
}

glm::vec3 Camera::ScreenToWorldPoint(const glm::vec3& s) const {
  return ViewportToWorldPoint(ScreenToViewportPoint(s));
}

Ray Camera::ViewportPointToRay(const glm::vec3& v) const {
  // The ray starts on the near plane, not at the camera's position, and v.z is ignored.
  glm::vec3 a = ViewportToWorldPoint({v.x, v.y, nearClipPlane_});
  glm::vec3 b = ViewportToWorldPoint({v.x, v.y, farClipPlane_});
  return Ray{a, glm::normalize(b - a)};
}

Ray Camera::ScreenPointToRay(const glm::vec3& s) const {
  return ViewportPointToRay(ScreenToViewportPoint(s));
}

std::vector<Camera*> Camera::AllCameras() {
  // Returns a copy, so a caller can enable or disable cameras while walking it.
  return EnabledCameras().Items();
}

std::size_t Camera::AllCamerasCount() {
  return EnabledCameras().Items().size();
}

Camera* Camera::Main() {
  // With several tagged cameras, the first in the list wins; disabled ones are not considered.
  for (Camera* c : EnabledCameras().Items())
    if (c->CompareTag("MainCamera")) return c;
  return nullptr;
}

}  // namespace engine
