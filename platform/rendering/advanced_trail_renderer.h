// The trail renderer whose ribbon lies along the emitter's own up axis and carries normals (the
// emitter's right axis as it was at each sample): otherwise the design of ExtendedTrailRenderer,
// without the camera or fixed-direction orientation.
#pragma once

#include <glm/glm.hpp>

#include "foundation/core/cached_scene_behaviour.h"
#include "platform/rendering/trail_core.h"

namespace Quarn::Rendering {

class AdvancedTrailRenderer : public CachedSceneBehaviour,
                              public TrailSettings,
                              public TrailControls<AdvancedTrailRenderer> {
 public:
  using UpdateType = TrailUpdateType;

  class TrailSection : public IPoolObject {
   public:
    void OnReturnedToPool() override { *this = TrailSection(); }
    glm::vec3 point{0.0f};
    glm::vec3 up{0.0f};
    glm::vec3 normal{0.0f};
    glm::vec3 forward{0.0f};
    float time = 0;
    float width = -1;
    float distance = 0;
    bool update = true;
  };
  using Trail = TrailOf<TrailSection, true>;

  AdvancedTrailRenderer() = default;
  void UpdateTrails();

  ORLIN_REFLECT(AdvancedTrailRenderer);

 protected:
  void OnCachedAwake() override;
  void OnCachedEnable() override;
  void OnDestroy() override;
  void Update() override;
  void FixedUpdate() override;
  void LateUpdate() override;
  void OnReturnedToPool();

 private:
  friend class TrailControls<AdvancedTrailRenderer>;
  TrailCore<TrailSection, true> core;
};

}  // namespace Quarn::Rendering

ORLIN_DECLARE_TYPE(Quarn::Rendering::AdvancedTrailRenderer)
