// The renderer: draws what the enabled cameras see, in depth order, into a frame-buffer object
// of the Screen's size, then shows it (in a window) and offers it to the frame buffer that
// screenshots read. Each camera clears its viewport by its clear flags and draws the live mesh
// renderers on its culling mask: opaque queues first (near to far), then transparent ones
// (far to near, alpha-blended), each mesh with its material.
#pragma once

#include <cstdint>
#include <functional>
#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "engine/core/engine.h"
#include "engine/render/command_buffer.h"
#include "engine/render/gl/graphics_context.h"
#include "engine/render/graphics.h"

namespace engine {

class Camera;
class Canvas;
class ImageEffect;
class Material;
class RenderTexture;
struct Rect;
struct GpuList;
struct UiDrawList;

struct FrameStats {
  int drawCalls = 0;    // all of them, the UI's included
  int uiDrawCalls = 0;  // of the canvases
  int uiGraphics = 0;   // UI graphics drawn
  int particles = 0;    // particles drawn (once per camera that shows them)
  int cameras = 0;
};

// Also the back end of Graphics: image-effect blits and cameras rendered on demand.
class FrameRenderer final : public RenderBackend {
 public:
  // Sets up the GL state on `context` (current on this thread). Null with `error` set when the
  // shaders or the frame-buffer object cannot be made.
  static std::unique_ptr<FrameRenderer> Create(std::unique_ptr<GraphicsContext> context,
                                               std::string& error);
  ~FrameRenderer() override;
  FrameRenderer(const FrameRenderer&) = delete;
  FrameRenderer& operator=(const FrameRenderer&) = delete;

  // Hooks into the frame: window events in the Input phase, drawing in the Render phase; the
  // hooks come back after every Engine::Reset. Uninstall (or destruction) takes them out.
  void Install();
  void Uninstall();

  // Draws one frame now, presents it and marks the frame buffer for read-back.
  void RenderFrame();
  // What the Render phase runs: draws (as RenderFrame) only when the picture may differ from the
  // last one drawn: something counted by SceneChanges moved on, particles are live (or were in
  // the last picture), or nothing was drawn yet. Otherwise nothing is drawn nor presented, and
  // the frame buffer keeps the last picture. True when it drew.
  bool RenderFrameIfChanged();
  // A pass drawn over the finished picture before it is shown (the immediate-mode GUI): with one
  // set, the picture of a frame is shown after the frame's GUI callbacks, once `draw` has drawn
  // into it (the frame-buffer object bound, the viewport the whole screen). `draw` returns
  // whether it drew anything; a picture it drew over is drawn afresh next frame. Empty: none.
  void SetOverlay(std::function<bool()> draw);
  // Frames drawn since the renderer was made.
  std::int64_t FramesDrawn() const { return framesDrawn_; }
  const FrameStats& LastFrame() const { return stats_; }
  GraphicsContext& Context() { return *context_; }

  void Blit(const std::shared_ptr<RenderTexture>& source,
            const std::shared_ptr<RenderTexture>& destination, const Material* material) override;
  void BlitMultiTap(const std::shared_ptr<RenderTexture>& source,
                    const std::shared_ptr<RenderTexture>& destination, const Material& material,
                    std::span<const glm::vec2> offsets) override;
  void RenderCamera(Camera& camera) override;

 private:
  struct Impl;
  explicit FrameRenderer(std::unique_ptr<GraphicsContext> context);
  void InstallHooks();
  void ReadBack();
  // The AfterGui phase: the overlay over this frame's picture, then the picture shown.
  void FinishFrame();
  // `canvases`: the canvases drawn on their own this frame (UiBatcher::DrawnCanvases). `into`
  // replaces the camera's target (its whole size as the viewport); the camera's image effects
  // run only when it is not given.
  void DrawCamera(const Camera& camera, const std::vector<Canvas*>& canvases,
                  const std::shared_ptr<RenderTexture>& into = nullptr);
  // Runs the camera's command buffers of these events, `viewport` being its picture so far.
  void RunCommandBuffers(const Camera& camera, std::initializer_list<CameraEvent> events,
                         const Rect& viewport);
  void DrawCameraWithEffects(const Camera& camera, const std::vector<Canvas*>& canvases,
                             const std::vector<ImageEffect*>& effects);
  void BlitMultiTap(const std::shared_ptr<RenderTexture>& source,
                    const std::shared_ptr<RenderTexture>& destination, const Material* material,
                    std::span<const glm::vec2> offsets);
  // Draws `canvas` into the bound target's `viewport` (pixels) through `viewProjection`.
  void DrawCanvas(const Canvas& canvas, const glm::mat4& viewProjection, const Rect& viewport,
                  bool depthTest);
  // The live particle systems on the camera's culling mask, as squares facing it.
  void DrawParticles(const Camera& camera, const glm::mat4& viewProjection, const Rect& viewport);
  // Draws a list of blended triangles (UI or particles) through `mvp` from `gpu`'s buffers,
  // first filling them from the list when `upload` (or when they are new).
  void DrawList(const UiDrawList& list, GpuList* gpu, bool upload, const glm::mat4& mvp,
                const Rect& viewport, bool depthTest);

  std::unique_ptr<GraphicsContext> context_;
  std::unique_ptr<Impl> impl_;
  FrameStats stats_;
  std::int64_t framesDrawn_ = 0;
  std::uint64_t drawnAt_ = 0;  // SceneChanges::Count() after the last picture
  bool drewParticles_ = false;
  bool installed_ = false;
  std::function<bool()> overlay_;
  bool presentPending_ = false;  // drawn this frame, shown after the overlay
  bool overlayDrewLast_ = false;
  Engine::HookId inputHook_ = 0, renderHook_ = 0, afterGuiHook_ = 0, resetHook_ = 0;
};

}  // namespace engine
