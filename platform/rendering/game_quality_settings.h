// Chooses the engine's quality level like RuntimeQualitySettings (or takes a forced one),
// applies a fixed table of six levels to class-wide rendering switches and pushes rendering
// path, depth-texture mode, planar reflections and shadow strength onto the cameras and lights
// listed in its scene data.
#pragma once

#include <cstdint>
#include <vector>

#include <glm/glm.hpp>

#include "engine/core/object.h"
#include "engine/render/camera.h"
#include "engine/render/light.h"
#include "foundation/core/cached_scene_behaviour.h"
#include "platform/rendering/reflection_fx.h"

namespace Quarn::Rendering {

class GameQualitySettings : public CachedSceneBehaviour {
 public:
  // Class-wide state, one set for the process (back to these values at an engine reset).
  struct Shared {
    bool initializedGameSettings = false;
    std::int32_t overallQuality = 0;
    float shadowDistance = 0;
    std::int32_t masterTextureLimit = 0;
    bool anisotropicFiltering = false;
    std::int32_t realtimeReflectionQuality = 128;
    ReflectionFx::Quality planarReflectionQuality = ReflectionFx::Quality::Medium;
    bool bloom = true, sunShafts = true, depthOfField = true;
    bool ssao = false;
    bool planarReflectionFx = true;
    bool realtimeReflection = true;
    bool vignetting = true;
    engine::RenderingPath currentRenderingPath = engine::RenderingPath::VertexLit;
    engine::DepthTextureMode currentDepthTextureMode = engine::DepthTextureMode::None;
  };
  static Shared& Settings();

  GameQualitySettings() = default;

  void AutoChooseQualityLevel();
  virtual void ApplyForcedQualitySettings();
  void UpdateAllSettings() {
    UpdateGameQuality();
    InitializeCameraSettings();
  }
  void UpdateGameQuality();
  void UpdateCameraSettings() { InitializeCameraSettings(); }
  void InitializeQualitySettings(int qualityLevel) { ApplyCustomQualityLevel(qualityLevel); }
  virtual void InitializeCameraSettings();
  virtual void ApplyCustomQualityLevel(int qualityLevel);
  void InitializeGameSettings();

  std::vector<engine::Ref<engine::Camera>> cameras;
  std::vector<engine::Ref<engine::Light>> lights;
  std::int32_t forcedQualityLevel = -1;
  glm::vec4 renderSettingsAmbientLight{0.0f};

  ORLIN_REFLECT(GameQualitySettings);

 protected:
  void OnCachedAwake() override;
};

}  // namespace Quarn::Rendering

ORLIN_DECLARE_TYPE(Quarn::Rendering::GameQualitySettings)
