// Motion blur from a per-pixel velocity buffer: `SSVBMotionBlurEffect`, on a camera, renders
// the velocity of the objects on `MotionBlurLayers` with a hidden second camera, blurs it at a
// quarter of the size and blurs the image along it; `SSVBMotionBlurTransform`, on each moving
// object, hands the velocity shader the object's current and previous matrices.
#pragma once

#include <cstdint>
#include <memory>

#include <glm/glm.hpp>

#include "engine/core/object.h"
#include "engine/render/camera.h"
#include "engine/render/image_effect.h"
#include "engine/render/material.h"
#include "engine/render/render_object_listener.h"
#include "foundation/core/cached_scene_behaviour.h"

namespace Quarn::Rendering {

class SSVBMotionBlurEffect : public engine::ImageEffect {
 public:
  static constexpr const char* kCameraName = "MotionVectorCamera";

  SSVBMotionBlurEffect() = default;

  void OnRenderImage(const std::shared_ptr<engine::RenderTexture>& source,
                     const std::shared_ptr<engine::RenderTexture>& destination) override;
  void PerformBlur(const std::shared_ptr<engine::RenderTexture>& source,
                   const std::shared_ptr<engine::RenderTexture>& destination);
  void FourTapCone(const std::shared_ptr<engine::RenderTexture>& source,
                   const std::shared_ptr<engine::RenderTexture>& dest, int iteration);
  void DownSample4x(const std::shared_ptr<engine::RenderTexture>& source,
                    const std::shared_ptr<engine::RenderTexture>& dest);

  std::int32_t MotionBlurLayers = -1;
  std::int32_t iterations = 3;
  float blurSpread = 0.6f;
  float velocityScale = 1;
  float maxVelocity = 10;
  std::int32_t numSamples = 8;
  std::shared_ptr<engine::Material> motionBlurMaterial;
  engine::Ref<engine::Camera> motionVectorCamera;
  std::string blurShader;

  // The cone-tap material, shared by every instance (never saved).
  static const std::shared_ptr<engine::Material>& ConeTapMaterial();

  ORLIN_REFLECT(SSVBMotionBlurEffect);

 protected:
  void Awake() override;
};

class SSVBMotionBlurTransform : public CachedSceneBehaviour, public engine::RenderObjectListener {
 public:
  SSVBMotionBlurTransform() = default;

  void OnWillRenderObject(engine::Camera& camera) override;
  // Translation and rotation of the object with the scale of its chain: its own local scale
  // when uniform (else 1), times every ancestor's local scale, component by component.
  glm::mat4 ModelMatrix() const;

  glm::mat4 lastModelView{1.0f};

  ORLIN_REFLECT(SSVBMotionBlurTransform);

 protected:
  void OnCachedEnable() override;
  void OnDisable() override;
};

}  // namespace Quarn::Rendering

ORLIN_DECLARE_TYPE(Quarn::Rendering::SSVBMotionBlurEffect)
ORLIN_DECLARE_TYPE(Quarn::Rendering::SSVBMotionBlurTransform)
