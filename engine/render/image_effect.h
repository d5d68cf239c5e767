// The base of camera scripts that post-process the camera's image. After a camera with image
// effects on its node renders, each enabled effect (in the order of the node's components) gets
// the image so far as `source` and writes `destination`; the last one's destination is the
// camera's own target (null for the screen). Sources and destinations are pooled temporary
// targets the renderer gives back after the frame.
#pragma once

#include <memory>
#include <vector>

#include "engine/core/script.h"

namespace engine {

class Camera;
class RenderTexture;

class ImageEffect : public Script {
 public:
  // A plain copy unless overridden.
  virtual void OnRenderImage(const std::shared_ptr<RenderTexture>& source,
                             const std::shared_ptr<RenderTexture>& destination);

  // The enabled effects on the camera's node, in component order.
  static std::vector<ImageEffect*> EffectsOf(const Camera& camera);

  ORLIN_REFLECT(ImageEffect);

 protected:
  ImageEffect() = default;
};

}  // namespace engine

ORLIN_DECLARE_TYPE(engine::ImageEffect)
