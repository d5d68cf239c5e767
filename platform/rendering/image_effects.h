// Full-screen image effects on a camera: a cheap blur (down to half size and back) and a
// pixelation (down by `strength` with point filtering and back).
#pragma once

#include <cstdint>
#include <memory>

#include "engine/render/image_effect.h"

namespace Quarn::Rendering {

class BlurImageEffect : public engine::ImageEffect {
 public:
  BlurImageEffect() = default;
  void OnRenderImage(const std::shared_ptr<engine::RenderTexture>& source,
                     const std::shared_ptr<engine::RenderTexture>& destination) override;
  ORLIN_REFLECT(BlurImageEffect);
};

class PixelationImageEffect : public engine::ImageEffect {
 public:
  PixelationImageEffect() = default;
  // A strength below 1 counts as 1 (the image is copied as it is).
  void OnRenderImage(const std::shared_ptr<engine::RenderTexture>& source,
                     const std::shared_ptr<engine::RenderTexture>& destination) override;

  std::int32_t strength = 1;  // the divisor of the image size

  ORLIN_REFLECT(PixelationImageEffect);
};

}  // namespace Quarn::Rendering

ORLIN_DECLARE_TYPE(Quarn::Rendering::BlurImageEffect)
ORLIN_DECLARE_TYPE(Quarn::Rendering::PixelationImageEffect)
