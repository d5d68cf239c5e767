// A shader of the renderer, found by name: "Unlit/Color" and "Unlit/Texture" (unlit),
// "Standard" (simple lit). A material names its shader (Material::ShaderName); scene data and
// the framework's asset references reach one by its name as a path. Global textures are the
// textures every shader can read by name (published by camera command buffers, reset with the
// engine).
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/object.h"

namespace engine {

class Texture;

class Shader final : public Object {
 public:
  Shader() = default;

  // The renderer's shader of that name (one object per name); null for any other name.
  static std::shared_ptr<Shader> Find(std::string_view name);
  // The names the renderer draws with.
  static const std::vector<std::string>& Names();

  static void SetGlobalTexture(const std::string& name, std::shared_ptr<Texture> texture);
  static std::shared_ptr<Texture> GetGlobalTexture(const std::string& name);

  ORLIN_REFLECT(Shader);
};

}  // namespace engine

ORLIN_DECLARE_TYPE(engine::Shader)
