// A material: which shader draws a mesh, with its colour ("_Color"), main texture ("_MainTex")
// and render queue. Shaders: "Unlit/Color" and "Unlit/Texture" (unlit), "Standard" (simple
// lit: ambient plus one directional light). Queues from kTransparentQueue on are drawn after
// the opaque ones, back to front, alpha-blended and without depth writes.
#pragma once

#include <map>
#include <memory>
#include <string>
#include <utility>

#include <glm/glm.hpp>

#include "engine/core/asset_ref.h"
#include "engine/core/object.h"
#include "engine/core/scene_changes.h"
#include "engine/render/texture.h"

namespace engine {

class Material final : public Object {
 public:
  static constexpr int kGeometryQueue = 2000;
  static constexpr int kTransparentQueue = 3000;

  Material() = default;
  explicit Material(std::string shaderName) : shaderName_(std::move(shaderName)) {}

  // A new material with the same shader, colour, textures, parameters and queue.
  std::shared_ptr<Material> Clone() const;

  const std::string& ShaderName() const { return shaderName_; }
  void SetShaderName(std::string name) {
    SceneChanges::MarkWorld();
    shaderName_ = std::move(name);
  }
  // True for the lit shader.
  bool IsLit() const { return shaderName_ == "Standard"; }

  const glm::vec4& Color() const { return color_; }
  void SetColor(const glm::vec4& c) {
    SceneChanges::MarkWorld();
    color_ = c;
  }
  // A picture or a render texture.
  const std::shared_ptr<Texture>& MainTexture() const { return mainTexture_; }
  void SetMainTexture(AssetRef<Texture> t) {
    SceneChanges::MarkWorld();
    mainTexture_ = std::move(t);
  }
  const AssetRef<Texture>& MainTextureRef() const { return mainTexture_; }

  // Named parameters. "_MainTex" is the main texture and "_Color" the colour. Getters answer
  // null or 0 for a name never set.
  void SetTexture(const std::string& name, std::shared_ptr<Texture> t);
  std::shared_ptr<Texture> GetTexture(const std::string& name) const;
  bool HasTexture(const std::string& name) const;
  void SetFloat(const std::string& name, float v) {
    SceneChanges::MarkWorld();
    floats_[name] = v;
  }
  float GetFloat(const std::string& name) const;
  void SetInt(const std::string& name, int v) {
    SceneChanges::MarkWorld();
    ints_[name] = v;
  }
  int GetInt(const std::string& name) const;
  void SetMatrix(const std::string& name, const glm::mat4& m) {
    SceneChanges::MarkWorld();
    matrices_[name] = m;
  }
  glm::mat4 GetMatrix(const std::string& name) const;
  bool HasMatrix(const std::string& name) const { return matrices_.count(name) != 0; }

  int RenderQueue() const { return renderQueue_; }
  void SetRenderQueue(int queue) {
    SceneChanges::MarkWorld();
    renderQueue_ = queue;
  }
  bool IsTransparent() const { return renderQueue_ >= kTransparentQueue; }

  ORLIN_REFLECT(Material);

 private:
  std::string shaderName_ = "Unlit/Color";
  glm::vec4 color_{1.0f};
  AssetRef<Texture> mainTexture_;
  int renderQueue_ = kGeometryQueue;
  std::map<std::string, std::shared_ptr<Texture>, std::less<>> textures_;
  std::map<std::string, float, std::less<>> floats_;
  std::map<std::string, int, std::less<>> ints_;
  std::map<std::string, glm::mat4, std::less<>> matrices_;
};

}  // namespace engine

ORLIN_DECLARE_TYPE(engine::Material)
