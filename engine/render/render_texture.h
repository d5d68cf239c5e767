// A texture a camera draws into (its target texture), which materials can then show.
#pragma once

#include "engine/render/texture.h"

namespace engine {

class RenderTexture final : public Texture {
 public:
  RenderTexture() : RenderTexture(256, 256) {}
  // Sides are clamped to 1..Texture2D::kMaxSide.
  RenderTexture(int width, int height);

  ORLIN_REFLECT(RenderTexture);
};

}  // namespace engine

ORLIN_DECLARE_TYPE(engine::RenderTexture)
