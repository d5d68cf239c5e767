#include "engine/render/material.h"

ORLIN_DEFINE_TYPE(engine::Material, engine::Object, "Engine.Material")

namespace engine {

void Material::Reflect(ClassBuilder<Material>& b) {
  b.Field<&Material::shaderName_>("shaderName")
      .Field<&Material::color_>("color")
      .Field<&Material::mainTexture_>("mainTexture")
      .Field<&Material::renderQueue_>("renderQueue");
}

}  // namespace engine
