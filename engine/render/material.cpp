/*
 * Stores a shader name with its parameters: the main texture has a field of its own, other named
 * values sit in one map per type. The texture calls by name route "_MainTex" to that field, so
 * both ways of access see the same texture.
 */
#include "engine/render/material.h"

#include "engine/core/scene_changes.h"

ORLIN_DEFINE_TYPE(engine::Material, engine::Object, "Engine.Material")

namespace engine {

void Material::Reflect(ClassBuilder<Material>& b) {
  b.Field<&Material::shaderName_>("shaderName")
      .Field<&Material::color_>("color")
      .Field<&Material::mainTexture_>("mainTexture")
      .Field<&Material::renderQueue_>("renderQueue");
}

std::shared_ptr<Material> Material::Clone() const {
  // The maps are copied but the textures in them are shared: a parameter set on the clone leaves
  // the original alone.
  auto m = std::make_shared<Material>(shaderName_);
  m->color_ = color_;
  m->mainTexture_ = mainTexture_;
  m->renderQueue_ = renderQueue_;
  m->textures_ = textures_;
  m->floats_ = floats_;
  m->ints_ = ints_;
  m->matrices_ = matrices_;
  return m;
}

void Material::SetTexture(const std::string& name, std::shared_ptr<Texture> t) {
  SceneChanges::MarkWorld();
  if (name == "_MainTex")
    mainTexture_ = std::move(t);
  else
    textures_[name] = std::move(t);
}

std::shared_ptr<Texture> Material::GetTexture(const std::string& name) const {
  if (name == "_MainTex") return mainTexture_;
  const auto it = textures_.find(name);
  return it == textures_.end() ? nullptr : it->second;
}

bool Material::HasTexture(const std::string& name) const {
  // Looks at the key alone, so a name set to a null texture still counts.
  return name == "_MainTex" || textures_.count(name) != 0;
}

float Material::GetFloat(const std::string& name) const {
  const auto it = floats_.find(name);
  return it == floats_.end() ? 0.0f : it->second;
}

int Material::GetInt(const std::string& name) const {
  const auto it = ints_.find(name);
  return it == ints_.end() ? 0 : it->second;
}

glm::mat4 Material::GetMatrix(const std::string& name) const {
  const auto it = matrices_.find(name);
  // The fallback is the zero matrix, not the identity; HasMatrix tells the cases apart.
  return it == matrices_.end() ? glm::mat4(0.0f) : it->second;
}

}  // namespace engine
