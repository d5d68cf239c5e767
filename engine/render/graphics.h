// Drawing on demand, outside the frame's camera pass: copies between render targets through a
// material (the image effects' blit), a multi-tap copy, and rendering one camera now. The
// renderer back end installs itself here; without one (headless runs without GL) the calls do
// nothing. Tests may install a recording back end.
//
// Blit shaders, chosen by the material's shader name (no material: a plain copy, filtered as
// the source's filter mode):
//   "Hidden/BlurEffectConeTap"        the average of the four taps of a multi-tap copy;
//   "Hidden/MotionBlur/SSVBMotionBlur" samples along "_VelocityBuffer" (scaled by
//                                      "VelocityScale", clamped to "MaxVelocity" pixels,
//                                      "NumberOfSamples" taps);
//   any other name                     a plain copy.
// A null destination is the screen (the viewport of the camera whose image is processed).
#pragma once

#include <initializer_list>
#include <memory>
#include <span>

#include <glm/glm.hpp>

namespace engine {

class Camera;
class Material;
class RenderTexture;

class RenderBackend {
 public:
  virtual ~RenderBackend() = default;
  virtual void Blit(const std::shared_ptr<RenderTexture>& source,
                    const std::shared_ptr<RenderTexture>& destination,
                    const Material* material) = 0;
  // Offsets in source texels, one tap each.
  virtual void BlitMultiTap(const std::shared_ptr<RenderTexture>& source,
                            const std::shared_ptr<RenderTexture>& destination,
                            const Material& material, std::span<const glm::vec2> offsets) = 0;
  // Renders the camera now into its target (as the frame's pass would), image effects aside.
  virtual void RenderCamera(Camera& camera) = 0;
};

class Graphics {
 public:
  static void Blit(const std::shared_ptr<RenderTexture>& source,
                   const std::shared_ptr<RenderTexture>& destination,
                   const Material* material = nullptr);
  static void BlitMultiTap(const std::shared_ptr<RenderTexture>& source,
                           const std::shared_ptr<RenderTexture>& destination,
                           const Material& material, std::initializer_list<glm::vec2> offsets);

  // The back end, or null. Installing replaces the previous one; uninstalling one that is not
  // installed does nothing.
  static RenderBackend* Backend();
  static void Install(RenderBackend* backend);
  static void Uninstall(RenderBackend* backend);

  // Faces are culled the other way round while set (for mirrored views). Reset with the engine.
  static bool InvertCulling();
  static void SetInvertCulling(bool invert);
};

}  // namespace engine
