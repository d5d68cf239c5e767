// A directional light: shines along its node's forward axis. The lit shader takes the first
// enabled light; without one, lit meshes are lit from above and in front of the camera.
#pragma once

#include <vector>

#include <glm/glm.hpp>

#include "engine/core/behaviour.h"
#include "engine/core/scene_changes.h"

namespace engine {

class Light final : public Behaviour {
 public:
  Light() = default;
  ~Light() override;

  // RGB, 0 to 1.
  const glm::vec3& Color() const { return color_; }
  void SetColor(const glm::vec3& c) {
    SceneChanges::MarkWorld();
    color_ = c;
  }
  float Intensity() const { return intensity_; }
  void SetIntensity(float i) {
    SceneChanges::MarkWorld();
    intensity_ = i;
  }
  // 0 to 1: how dark the shadows it casts are (kept for the scripts that set it).
  float ShadowStrength() const { return shadowStrength_; }
  void SetShadowStrength(float s) {
    SceneChanges::MarkWorld();
    shadowStrength_ = s;
  }
  // The world direction the light travels in.
  glm::vec3 Direction() const;

  // The enabled lights, in the order they were enabled.
  static const std::vector<Light*>& EnabledLights();

  ORLIN_REFLECT(Light);

 protected:
  void OnEnable() override;
  void OnDisable() override;

 private:
  glm::vec3 color_{1.0f};
  float intensity_ = 1.0f;
  float shadowStrength_ = 1.0f;
};

}  // namespace engine

ORLIN_DECLARE_TYPE(engine::Light)
