/*
 * Attaches a screen-copy command buffer to each camera that is about to draw this object.
 * OnWillRenderObject builds the buffer on a camera's first call and returns at once on later ones;
 * Cleanup detaches the buffers and forgets the cameras, so the next draw starts afresh.
 */
#include "platform/rendering/refraction.h"

#include "engine/core/scene_node.h"
#include "engine/render/quality_settings.h"

namespace Quarn::Rendering {

void Refraction::OnCachedEnable() {
  if (!engine::GraphicsDevice::SupportsRenderTextures()) {
    SetEnabled(false);
    return;
  }
  Cleanup();
  RegisterFor(cachedSceneNode());
}

void Refraction::OnDisable() {
  Cleanup();
  Unregister();
}

void Refraction::Cleanup() {
  // Buffers are removed under the present `cameraEvent`, so it must still be the one they were
  // added under; cameras already destroyed are skipped.
  for (auto& [key, entry] : cameras)
    if (engine::Camera* c = entry.first.Get()) c->RemoveCommandBuffer(cameraEvent, entry.second);
  cameras.clear();
}

void Refraction::OnWillRenderObject(engine::Camera& camera) {
  if (!cachedSceneNode()->ActiveInHierarchy() || !Enabled()) {
    Cleanup();
    return;
  }
  // An entry of a destroyed camera at the same address does not count.
  if (auto it = cameras.find(&camera); it != cameras.end()) {
    // The reference still lives, so the buffer is attached already; a second one would repeat the
    // copy.
    if (it->second.first) return;
    cameras.erase(it);
  }
  auto buffer = std::make_shared<engine::CommandBuffer>("Grab screen");
  cameras[&camera] = {engine::Ref<engine::Camera>(&camera), buffer};
  if (!material && !shader.empty()) material = std::make_shared<engine::Material>(shader);
  buffer->GetTemporaryRT("_ScreenCopyTexture", -1, -1, 0, true);
  buffer->Blit(target, "_ScreenCopyTexture", material && !shader.empty() ? material : nullptr);
  buffer->SetGlobalTexture(samplerName, "_ScreenCopyTexture");
  camera.AddCommandBuffer(cameraEvent, buffer);
}

void Refraction::Reflect(engine::ClassBuilder<Refraction>& b) {
  b.Field<&Refraction::samplerName>("samplerName").Field<&Refraction::shader>("shader");
}

}  // namespace Quarn::Rendering

ORLIN_DEFINE_TYPE(Quarn::Rendering::Refraction, Quarn::CachedSceneBehaviour,
                  "Quarn.Rendering.Refraction")
