// The trail renderer whose ribbon lies along the emitter's own up axis and carries normals (the
// emitter's right axis as it was at each sample): otherwise the design of ExtendedTrailRenderer,
// without the camera or fixed-direction orientation.
#pragma once

#include <glm/glm.hpp>

#include "platform/rendering/trail_renderer.h"

namespace Quarn::Rendering {

// One sample of an AdvancedTrailRenderer's trail, with the emitter's axes at that moment.
class AdvancedTrailSection : public IPoolObject {
 public:
  void OnReturnedToPool() override { *this = AdvancedTrailSection(); }
  glm::vec3 point{0.0f};
  glm::vec3 up{0.0f};
  glm::vec3 normal{0.0f};
  glm::vec3 forward{0.0f};
  float time = 0;
  float width = -1;
  float distance = 0;
  bool update = true;
};

class AdvancedTrailRenderer
    : public TrailRenderer<AdvancedTrailRenderer, AdvancedTrailSection, true> {
 public:
  using TrailSection = AdvancedTrailSection;

  AdvancedTrailRenderer() = default;
  void UpdateTrails();

  ORLIN_REFLECT(AdvancedTrailRenderer);
};

}  // namespace Quarn::Rendering

ORLIN_DECLARE_TYPE(Quarn::Rendering::AdvancedTrailRenderer)
