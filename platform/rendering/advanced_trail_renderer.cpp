/*
 * Supplies the shared trail core with callbacks: one fills each new sample from the emitter, the
 * others give the ribbon's side and normal.
 */
#include "platform/rendering/advanced_trail_renderer.h"

namespace Quarn::Rendering {

void AdvancedTrailRenderer::UpdateTrails() {
  const engine::Transform* emitter = cachedTransform();
  // The emitter's position is read again for the new sample, with its axes.
  auto fill = [emitter](TrailSection& s, const glm::vec3&) {
    s.point = emitter->Position();
    s.up = emitter->Up();
    s.forward = emitter->Forward();
    s.normal = emitter->Right();
  };
  // Side and normal come from the section, not the live emitter, so older parts of the ribbon keep
  // their orientation when the emitter turns.
  core.Update(
      *this, *emitter, fill, [](Trail& trail, std::size_t i) { return trail.sections[i]->up; },
      [](const TrailSection& s) { return s.normal; });
}

void AdvancedTrailRenderer::Reflect(engine::ClassBuilder<AdvancedTrailRenderer>& b) {
  TrailSettings::RegisterFields(b);
  b.Method<&AdvancedTrailRenderer::OnReturnedToPool>("OnReturnedToPool");
}

}  // namespace Quarn::Rendering

ORLIN_DEFINE_TYPE(Quarn::Rendering::AdvancedTrailRenderer, Quarn::CachedSceneBehaviour,
                  "Quarn.Rendering.AdvancedTrailRenderer")
