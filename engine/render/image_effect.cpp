/*
 * Gives image effects a pass-through default and gathers the ones a camera should run, looked up
 * afresh on its node at each call.
 */
#include "engine/render/image_effect.h"

#include "engine/core/scene_node.h"
#include "engine/render/camera.h"
#include "engine/render/graphics.h"

ORLIN_DEFINE_TYPE(engine::ImageEffect, engine::Script, "Engine.ImageEffect")

namespace engine {

void ImageEffect::Reflect(ClassBuilder<ImageEffect>&) {}

void ImageEffect::OnRenderImage(const std::shared_ptr<RenderTexture>& source,
                                const std::shared_ptr<RenderTexture>& destination) {
  Graphics::Blit(source, destination);
}

std::vector<ImageEffect*> ImageEffect::EffectsOf(const Camera& camera) {
  std::vector<ImageEffect*> effects = camera.Node()->GetComponents<ImageEffect>();
  // Erasing in place keeps the remaining effects in order, which decides whose output becomes
  // whose input.
  std::erase_if(effects, [](const ImageEffect* e) { return !e->IsActiveAndEnabled(); });
  return effects;
}

}  // namespace engine
