#include "engine/render/render_texture.h"

#include <algorithm>

ORLIN_DEFINE_TYPE(engine::RenderTexture, engine::Texture, "Engine.RenderTexture")

namespace engine {

void RenderTexture::Reflect(ClassBuilder<RenderTexture>&) {}

RenderTexture::RenderTexture(int width, int height) {
  width_ = std::clamp(width, 1, Texture2D::kMaxSide);
  height_ = std::clamp(height, 1, Texture2D::kMaxSide);
}

}  // namespace engine
