// Makes each camera that renders its object copy its current image into a global texture
// (`samplerName`, "_GrabTexture" by default) at `cameraEvent`, before the object is drawn: one
// command buffer per camera, removed again when the script is disabled or its object inactive.
// The engine copies the image plainly (a `shader` given is kept, not applied).
#pragma once

#include <map>
#include <memory>
#include <string>

#include "engine/core/object.h"
#include "engine/render/camera.h"
#include "engine/render/command_buffer.h"
#include "engine/render/material.h"
#include "engine/render/render_object_listener.h"
#include "foundation/core/cached_scene_behaviour.h"

namespace Quarn::Rendering {

class Refraction : public CachedSceneBehaviour, public engine::RenderObjectListener {
 public:
  Refraction() = default;

  void Cleanup();
  void OnWillRenderObject(engine::Camera& camera) override;
  std::size_t CameraCount() const { return cameras.size(); }

  engine::CameraEvent cameraEvent = engine::CameraEvent::AfterSkybox;
  std::string samplerName = "_GrabTexture";
  std::string shader;  // optional
  engine::BuiltinRenderTextureType target = engine::BuiltinRenderTextureType::CurrentActive;

  ORLIN_REFLECT(Refraction);

 protected:
  void OnCachedEnable() override;
  void OnDisable() override;

 private:
  std::map<engine::Camera*,
           std::pair<engine::Ref<engine::Camera>, std::shared_ptr<engine::CommandBuffer>>>
      cameras;
  std::shared_ptr<engine::Material> material;  // made from `shader` when needed, never saved
};

}  // namespace Quarn::Rendering

ORLIN_DECLARE_TYPE(Quarn::Rendering::Refraction)
