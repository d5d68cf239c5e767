// A camera: looks along its node's forward axis (+z) with a perspective or orthographic
// projection onto its viewport rectangle of the screen. Converts between world points,
// viewport points (0..1 across the view, z = depth in world units along the forward axis) and
// screen points (pixels, z = the same depth).
//
// A camera counts among the enabled cameras while it is enabled on a node active in the
// hierarchy; the main camera is the first enabled one tagged "MainCamera".
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "engine/core/asset_ref.h"
#include "engine/core/scene_changes.h"
#include "engine/core/script.h"
#include "engine/render/command_buffer.h"
#include "engine/render/geometry.h"

namespace engine {

// What a camera does with its viewport before it draws.
enum class CameraClearFlags : std::int32_t {
  Skybox = 1,      // fills with the sky colour (the background colour; there are no sky boxes)
  SolidColor = 2,  // fills with the background colour
  Depth = 3,       // keeps the colours, clears depth only
  Nothing = 4,     // draws over what is there
};

// How a camera lights what it draws; the renderer draws every path forward.
enum class RenderingPath : std::int32_t {
  UsePlayerSettings = -1,
  VertexLit = 0,
  Forward = 1,
  DeferredLighting = 2,
  DeferredShading = 3,
};

// Which depth textures a camera makes for its shaders (kept for the scripts that set it).
enum class DepthTextureMode : std::int32_t { None = 0, Depth = 1, DepthNormals = 2 };

class RenderTexture;

class Camera : public Script {
 public:
  Camera();
  ~Camera() override;

  float FieldOfView() const { return fieldOfView_; }  // vertical, degrees
  void SetFieldOfView(float degrees) {
    SceneChanges::MarkWorld();
    fieldOfView_ = degrees;
  }
  float NearClipPlane() const { return nearClipPlane_; }
  void SetNearClipPlane(float v) {
    SceneChanges::MarkWorld();
    nearClipPlane_ = v;
  }
  float FarClipPlane() const { return farClipPlane_; }
  void SetFarClipPlane(float v) {
    SceneChanges::MarkWorld();
    farClipPlane_ = v;
  }
  bool Orthographic() const { return orthographic_; }
  void SetOrthographic(bool v) {
    SceneChanges::MarkWorld();
    orthographic_ = v;
  }
  float OrthographicSize() const { return orthographicSize_; }  // half the view's height
  void SetOrthographicSize(float v) {
    SceneChanges::MarkWorld();
    orthographicSize_ = v;
  }
  // The viewport rectangle in screen fractions.
  const Rect& ViewportRect() const { return rect_; }
  void SetViewportRect(const Rect& r) {
    SceneChanges::MarkWorld();
    rect_ = r;
  }
  std::int32_t CullingMask() const { return cullingMask_; }
  void SetCullingMask(std::int32_t mask) {
    SceneChanges::MarkWorld();
    cullingMask_ = mask;
  }
  float Depth() const { return depth_; }
  void SetDepth(float d) {
    SceneChanges::MarkWorld();
    depth_ = d;
  }

  CameraClearFlags ClearFlags() const { return static_cast<CameraClearFlags>(clearFlags_); }
  void SetClearFlags(CameraClearFlags f) {
    SceneChanges::MarkWorld();
    clearFlags_ = static_cast<std::int32_t>(f);
  }
  // RGBA, 0 to 1.
  const glm::vec4& BackgroundColor() const { return backgroundColor_; }
  void SetBackgroundColor(const glm::vec4& c) {
    SceneChanges::MarkWorld();
    backgroundColor_ = c;
  }

  RenderingPath GetRenderingPath() const { return renderingPath_; }
  void SetRenderingPath(RenderingPath path) {
    SceneChanges::MarkWorld();
    renderingPath_ = path;
  }
  DepthTextureMode GetDepthTextureMode() const { return depthTextureMode_; }
  void SetDepthTextureMode(DepthTextureMode mode) {
    SceneChanges::MarkWorld();
    depthTextureMode_ = mode;
  }

  // Where it draws: a render texture, or the screen when null. The viewport (and so the
  // projection's aspect) is then in that texture's pixels.
  const std::shared_ptr<RenderTexture>& TargetTexture() const { return targetTexture_; }
  void SetTargetTexture(AssetRef<RenderTexture> t) {
    SceneChanges::MarkWorld();
    targetTexture_ = std::move(t);
  }

  // The viewport in pixels of the current screen (or of the target texture).
  Rect PixelRect() const;
  int PixelWidth() const;
  int PixelHeight() const;
  float Aspect() const;

  // The projection and world-to-camera matrices: computed, unless set explicitly.
  glm::mat4 ProjectionMatrix() const;
  void SetProjectionMatrix(const glm::mat4& m) {
    SceneChanges::MarkWorld();
    projection_ = m;
  }
  void ResetProjectionMatrix() { projection_.reset(); }
  glm::mat4 WorldToCameraMatrix() const;
  void SetWorldToCameraMatrix(const glm::mat4& m) {
    SceneChanges::MarkWorld();
    worldToCamera_ = m;
  }
  void ResetWorldToCameraMatrix() { worldToCamera_.reset(); }

  glm::vec3 WorldToViewportPoint(const glm::vec3& world) const;
  glm::vec3 WorldToScreenPoint(const glm::vec3& world) const;
  glm::vec3 ViewportToScreenPoint(const glm::vec3& viewport) const;
  glm::vec3 ScreenToViewportPoint(const glm::vec3& screen) const;
  // The world point at depth viewport.z on the viewport point's ray.
  glm::vec3 ViewportToWorldPoint(const glm::vec3& viewport) const;
  glm::vec3 ScreenToWorldPoint(const glm::vec3& screen) const;
  // The ray from the near plane through a screen point (z ignored).
  Ray ScreenPointToRay(const glm::vec3& screen) const;
  Ray ViewportPointToRay(const glm::vec3& viewport) const;

  // Renders this camera once now into its target (also when disabled: a camera that renders
  // only when told is kept disabled). Does nothing without a renderer back end.
  void Render();
  // While set, every object is drawn with this shader in place of its material's (the tag is
  // kept for the shader to choose by).
  void SetReplacementShader(std::string shader, std::string tag) {
    SceneChanges::MarkWorld();
    replacementShader_ = std::move(shader);
    replacementTag_ = std::move(tag);
  }
  void ResetReplacementShader() { replacementShader_.clear(), replacementTag_.clear(); }
  const std::string& ReplacementShader() const { return replacementShader_; }
  const std::string& ReplacementTag() const { return replacementTag_; }

  // Command buffers run at camera events while it draws, in the order added.
  void AddCommandBuffer(CameraEvent event, std::shared_ptr<CommandBuffer> buffer);
  void RemoveCommandBuffer(CameraEvent event, const std::shared_ptr<CommandBuffer>& buffer);
  std::vector<std::shared_ptr<CommandBuffer>> GetCommandBuffers(CameraEvent event) const;

  // The enabled cameras, in the order they were enabled.
  static std::vector<Camera*> AllCameras();
  static std::size_t AllCamerasCount();
  // The first enabled camera tagged "MainCamera"; null when none.
  static Camera* Main();

  ORLIN_REFLECT(Camera);

 protected:
  void OnEnable() override;
  void OnDisable() override;

 private:
  float fieldOfView_ = 60.0f;
  float nearClipPlane_ = 0.3f;
  float farClipPlane_ = 1000.0f;
  bool orthographic_ = false;
  float orthographicSize_ = 5.0f;
  Rect rect_{0, 0, 1, 1};
  std::int32_t cullingMask_ = -1;
  float depth_ = 0.0f;
  std::int32_t clearFlags_ = static_cast<std::int32_t>(CameraClearFlags::Skybox);
  glm::vec4 backgroundColor_{0.192f, 0.302f, 0.475f, 0.0f};
  AssetRef<RenderTexture> targetTexture_;
  RenderingPath renderingPath_ = RenderingPath::UsePlayerSettings;
  DepthTextureMode depthTextureMode_ = DepthTextureMode::None;
  std::optional<glm::mat4> projection_;
  std::optional<glm::mat4> worldToCamera_;
  std::string replacementShader_, replacementTag_;
  std::vector<std::pair<CameraEvent, std::shared_ptr<CommandBuffer>>> commandBuffers_;
};

}  // namespace engine

ORLIN_DECLARE_TYPE(engine::Camera)
