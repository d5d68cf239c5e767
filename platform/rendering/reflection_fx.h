// Planar reflections: `ReflectionFx`, on a camera, renders each frame through a hidden camera
// mirrored about the nearest visible reflective surface and gives the image to its materials
// under `reflectionSampler`; `ReflectiveObject`, on a surface, registers the surface with the
// main camera's ReflectionFx.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "engine/core/object.h"
#include "engine/render/camera.h"
#include "engine/render/material.h"
#include "foundation/core/cached_scene_behaviour.h"

namespace Quarn::Rendering {

class ReflectionFx : public CachedSceneBehaviour {
 public:
  enum class Quality : std::int32_t { Low = 0, Medium = 1, High = 2, Ultra = 3 };

  ReflectionFx() = default;

  Quality QualitySetting() const { return quality; }
  void SetQualitySetting(Quality q) {
    quality = q;
    updateQuality = true;
  }
  static ReflectionFx* Main();
  static void SetMain(ReflectionFx* fx);

  void AddReflectiveObject(engine::Transform* t);
  void RemoveReflectiveObject(engine::Transform* t);
  const std::vector<engine::Ref<engine::Transform>>& ReflectiveObjects() const {
    return reflectiveObjects;
  }
  engine::Camera* ReflectionCamera() const { return reflectionCamera.Get(); }

  // The texture scale of a quality (0.5 for values outside the list).
  static float QualityScale(Quality q);
  // The reflection about the plane (n, d): linear part I - 2 n nT, translation -2 d n.
  static glm::mat4 ReflectionMatrix(const glm::vec4& plane);
  // `projection` with its near plane replaced by the camera-space plane `clipPlane`.
  static glm::mat4 ObliqueProjection(const glm::mat4& projection, const glm::vec4& clipPlane);

  // Settings.
  std::int32_t reflectionMask = 0;
  std::vector<std::shared_ptr<engine::Material>> reflectiveMaterials;
  std::string replacementShader;  // optional
  Quality quality = Quality::Medium;
  glm::vec4 clearColor{0, 0, 0, 1};
  std::string reflectionSampler = "_ReflectionTex";
  float clipPlaneOffset = 0.07f;

  // Run-time state (written from outside: quality, updateQuality, the enabled state).
  bool updateQuality = false;
  glm::vec3 oldPosition{0.0f};

  ORLIN_REFLECT(ReflectionFx);

 protected:
  void OnCachedAwake() override;
  void OnCachedEnable() override;
  void OnDisable() override;
  void LateUpdate() override;

 private:
  void RenderReflectionFor(engine::Camera& camera);
  void CreateReflectionCamera(engine::Camera& camera);
  void RenderMirroredView(engine::Camera& source, engine::Camera& reflection);

  engine::Ref<engine::Camera> reflectionCamera;
  std::map<engine::Camera*, bool> helperCameras;
  std::vector<std::shared_ptr<engine::Texture>> initialReflectionTextures;
  bool remembered = false;  // the enable step reached the remembering of textures
  engine::Ref<engine::Transform> reflectiveSurfaceHeight;
  std::vector<engine::Ref<engine::Transform>> reflectiveObjects;
  engine::Ref<engine::Camera> cachedCamera;
};

class ReflectiveObject : public CachedSceneBehaviour {
 public:
  ReflectiveObject() = default;
  ORLIN_REFLECT(ReflectiveObject);

 protected:
  void OnCachedEnable() override;
  void OnDisable() override;
};

}  // namespace Quarn::Rendering

ORLIN_ENUM(Quarn::Rendering::ReflectionFx::Quality, "Quarn.Rendering.ReflectionFx+Quality")
ORLIN_DECLARE_TYPE(Quarn::Rendering::ReflectionFx)
ORLIN_DECLARE_TYPE(Quarn::Rendering::ReflectiveObject)
