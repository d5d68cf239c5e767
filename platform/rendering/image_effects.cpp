/*
 * Both effects shrink the image into a temporary texture and stretch it back over the destination.
 * They share one helper and differ only in the size and the filter they pass to it.
 */
#include "platform/rendering/image_effects.h"

#include <algorithm>

#include "engine/render/graphics.h"
#include "engine/render/render_texture.h"

namespace Quarn::Rendering {

namespace {
// Copies the source into a temporary of the given size and from there into the destination.
void ThroughSmaller(const std::shared_ptr<engine::RenderTexture>& source,
                    const std::shared_ptr<engine::RenderTexture>& destination, int width,
                    int height, engine::FilterMode filter) {
  std::shared_ptr<engine::RenderTexture> small = engine::RenderTexture::GetTemporary(width, height);
  // The second blit reads from this texture, so its filter decides the look: bilinear blends
  // neighbouring texels into a blur, point keeps them as hard blocks.
  small->SetFilterMode(filter);
  engine::Graphics::Blit(source, small);
  engine::Graphics::Blit(small, destination);
  // Released only after the second blit has read it; each call gives back the one temporary it
  // took.
  engine::RenderTexture::ReleaseTemporary(small);
}
}  // namespace

void BlurImageEffect::OnRenderImage(const std::shared_ptr<engine::RenderTexture>& source,
                                    const std::shared_ptr<engine::RenderTexture>& destination) {
  ThroughSmaller(source, destination, source->Width() / 2, source->Height() / 2,
                 engine::FilterMode::Bilinear);
}

void PixelationImageEffect::OnRenderImage(
    const std::shared_ptr<engine::RenderTexture>& source,
    const std::shared_ptr<engine::RenderTexture>& destination) {
  // The lower bound also prevents a division by zero. A strength of 4 turns 1920 x 1080 into 480 x
  // 270, so each texel covers a 4 x 4 block.
  const int divisor = std::max(1, strength);
  ThroughSmaller(source, destination, source->Width() / divisor, source->Height() / divisor,
                 engine::FilterMode::Point);
}

void BlurImageEffect::Reflect(engine::ClassBuilder<BlurImageEffect>&) {}

void PixelationImageEffect::Reflect(engine::ClassBuilder<PixelationImageEffect>& b) {
  b.Field<&PixelationImageEffect::strength>("strength");
}

}  // namespace Quarn::Rendering

ORLIN_DEFINE_TYPE(Quarn::Rendering::BlurImageEffect, engine::ImageEffect,
                  "Quarn.Rendering.BlurImageEffect")
ORLIN_DEFINE_TYPE(Quarn::Rendering::PixelationImageEffect, engine::ImageEffect,
                  "Quarn.Rendering.PixelationImageEffect")
