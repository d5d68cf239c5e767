// A ribbon behind a moving scene object, built as a triangle mesh every update, facing the
// camera or a fixed direction. The emitter is sampled when it has moved more than
// `minVertexDistance`; each sample ages for `time` seconds, and width, colour and texture
// coordinates follow its age. Several trails live at once: a new one starts at every enable or
// Reset while the old one stops sampling and fades out. Samples and trails are pooled plain
// objects, buffers only grow and two meshes alternate, so a steady trail costs no allocation
// per update. Shadows and light probes are kept as settings: the engine's renderer has neither.
#pragma once

#include <glm/glm.hpp>

#include "engine/core/object.h"
#include "engine/render/camera.h"
#include "platform/rendering/trail_renderer.h"

namespace Quarn::Rendering {

// One sample of an ExtendedTrailRenderer's trail.
class ExtendedTrailSection : public IPoolObject {
 public:
  void OnReturnedToPool() override { *this = ExtendedTrailSection(); }
  glm::vec3 point{0.0f};
  glm::vec3 perpendicular{0.0f};  // unit side direction of the ribbon
  glm::vec3 direction{1, 0, 0};   // along the trail
  float time = 0;
  float width = -1;  // half width in use; -1 = not computed yet
  float distance = 0;
  bool update = true;  // until first meshed
};

class ExtendedTrailRenderer
    : public TrailRenderer<ExtendedTrailRenderer, ExtendedTrailSection, false> {
 public:
  using TrailSection = ExtendedTrailSection;

  ExtendedTrailRenderer() = default;

  // One update: what the frame hook of `updateType` runs.
  void UpdateTrails();

  engine::Ref<engine::Camera> targetCamera;  // the main camera when empty at creation
  glm::vec3 faces{0, 0, -1};
  bool alwaysFaces = true;

  ORLIN_REFLECT(ExtendedTrailRenderer);

 protected:
  void OnCachedAwake() override;
};

}  // namespace Quarn::Rendering

ORLIN_DECLARE_TYPE(Quarn::Rendering::ExtendedTrailRenderer)
