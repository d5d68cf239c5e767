// A material: which shader draws a mesh, with its colour ("_Color"), main texture ("_MainTex")
// and render queue. Shaders: "Unlit/Color" and "Unlit/Texture" (unlit), "Standard" (simple
// lit: ambient plus one directional light). Queues from kTransparentQueue on are drawn after
// the opaque ones, back to front, alpha-blended and without depth writes.
#pragma once

#include <memory>
#include <string>
#include <utility>

#include <glm/glm.hpp>

#include "engine/core/asset_ref.h"
#include "engine/core/object.h"
#include "engine/render/texture.h"

namespace engine {

class Material final : public Object {
 public:
  static constexpr int kGeometryQueue = 2000;
  static constexpr int kTransparentQueue = 3000;

  Material() = default;
  explicit Material(std::string shaderName) : shaderName_(std::move(shaderName)) {}

  const std::string& ShaderName() const { return shaderName_; }
  void SetShaderName(std::string name) { shaderName_ = std::move(name); }
  // True for the lit shader.
  bool IsLit() const { return shaderName_ == "Standard"; }

  const glm::vec4& Color() const { return color_; }
  void SetColor(const glm::vec4& c) { color_ = c; }
  // A picture or a render texture.
  const std::shared_ptr<Texture>& MainTexture() const { return mainTexture_; }
  void SetMainTexture(AssetRef<Texture> t) { mainTexture_ = std::move(t); }
  const AssetRef<Texture>& MainTextureRef() const { return mainTexture_; }

  int RenderQueue() const { return renderQueue_; }
  void SetRenderQueue(int queue) { renderQueue_ = queue; }
  bool IsTransparent() const { return renderQueue_ >= kTransparentQueue; }

  ORLIN_REFLECT(Material);

 private:
  std::string shaderName_ = "Unlit/Color";
  glm::vec4 color_{1.0f};
  AssetRef<Texture> mainTexture_;
  int renderQueue_ = kGeometryQueue;
};

}  // namespace engine

ORLIN_DECLARE_TYPE(engine::Material)
