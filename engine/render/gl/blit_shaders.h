// The full-screen programs of the image-effect blit, chosen by shader name (see
// engine/render/graphics.h): a plain copy, the four-tap cone average and the velocity-buffer
// motion blur, each drawn as one triangle over the destination viewport.
#pragma once

#include <memory>
#include <span>
#include <string>
#include <string_view>

#include <glm/glm.hpp>

#include "engine/render/gl/shader_program.h"

namespace engine {

class Material;

class BlitShaders {
 public:
  BlitShaders() = default;
  ~BlitShaders();
  BlitShaders(const BlitShaders&) = delete;
  BlitShaders& operator=(const BlitShaders&) = delete;

  // Compiles the programs (GL current); false with `error` set when one fails.
  bool Build(std::string& error);

  // Draws the bound 2D texture (unit 0, `texel` = 1 / its size) over the current viewport
  // through the program the material names; `offsets` are the taps of a multi-tap copy.
  // `velocity` is the texture bound for "_VelocityBuffer" (unit 1), or 0.
  void Draw(const Material* material, const glm::vec2& texel, std::span<const glm::vec2> offsets,
            unsigned velocity);

 private:
  ShaderProgram copy_, coneTap_, motionBlur_;
  unsigned vao_ = 0;
};

}  // namespace engine
