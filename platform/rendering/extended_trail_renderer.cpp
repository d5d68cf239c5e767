/*
 * Gives the shared trail core a fill callback that stores the sampled point and a side callback
 * that works out each section's sideways direction from its neighbours and from the camera or a
 * fixed vector.
 */
#include "platform/rendering/extended_trail_renderer.h"

namespace Quarn::Rendering {

void ExtendedTrailRenderer::OnCachedAwake() {
  TrailRenderer::OnCachedAwake();
  // If no main camera exists at this point the reference stays empty, and UpdateTrails then uses
  // `faces` even with alwaysFaces off.
  if (!targetCamera) targetCamera = engine::Ref<engine::Camera>(engine::Camera::Main());
}

void ExtendedTrailRenderer::UpdateTrails() {
  const engine::Camera* camera = targetCamera.Get();
  auto fill = [](TrailSection& s, const glm::vec3& p) { s.point = p; };
  // Along the neighbours (fixed at the first meshing); the side faces the camera every update,
  // or `faces` as fixed at the first meshing.
  auto side = [&](Trail& trail, std::size_t i) {
    const std::size_t n = trail.sections.size();
    TrailSection& s = *trail.sections[i];
    // The index is clamped at both ends: of three sections, the middle one takes point 0 minus
    // point 2 and the first takes point 0 minus point 1.
    if (s.update)
      s.direction =
          trail.sections[i == 0 ? 0 : i - 1]->point - trail.sections[std::min(i + 1, n - 1)]->point;
    if (!alwaysFaces && camera)
      s.perpendicular = SafeNormalize(glm::cross(s.direction, camera->GetTransform()->Forward()),
                                      s.perpendicular);
    else if (s.update)
      s.perpendicular = SafeNormalize(glm::cross(s.direction, faces), s.perpendicular);
    // Cleared only after both tests above have read it; earlier, the fixed-direction branch would
    // never run.
    s.update = false;
    return s.perpendicular;
  };
  core.Update(*this, *cachedTransform(), fill, side,
              [](const TrailSection&) { return glm::vec3(0.0f); });
}

void ExtendedTrailRenderer::Reflect(engine::ClassBuilder<ExtendedTrailRenderer>& b) {
  TrailSettings::RegisterFields(b);
  b.Field<&ExtendedTrailRenderer::faces>("faces")
      .Field<&ExtendedTrailRenderer::alwaysFaces>("alwaysFaces")
      .Method<&ExtendedTrailRenderer::OnReturnedToPool>("OnReturnedToPool");
}

}  // namespace Quarn::Rendering

ORLIN_DEFINE_TYPE(Quarn::Rendering::ExtendedTrailRenderer, Quarn::CachedSceneBehaviour,
                  "Quarn.Rendering.ExtendedTrailRenderer")
