/*
 * Compiles three full-screen fragment programs over one shared vertex program and draws an image
 * through the one that suits the material and offsets. Build must succeed, with GL current, before
 * Draw is called. Draw expects the source on texture unit 0 and the destination frame buffer and
 * viewport already set; it leaves depth test, blending and scissor off.
 */
#include "engine/render/gl/blit_shaders.h"

#include <epoxy/gl.h>

#include <algorithm>

#include <glm/gtc/type_ptr.hpp>

#include "engine/render/material.h"

namespace engine {

namespace {

// One triangle covering the viewport; UVs 0..1 across it.
constexpr const char* kVertex = R"(#version 330 core
out vec2 vUV;
void main() {
  vec2 p = vec2((gl_VertexID << 1) & 2, gl_VertexID & 2);
  vUV = p;
  gl_Position = vec4(p * 2.0 - 1.0, 0.0, 1.0);
}
)";

constexpr const char* kCopy = R"(#version 330 core
in vec2 vUV;
uniform sampler2D uSource;
out vec4 fragColor;
void main() { fragColor = texture(uSource, vUV); }
)";

// The average of up to four taps at texel offsets.
constexpr const char* kConeTap = R"(#version 330 core
in vec2 vUV;
uniform sampler2D uSource;
uniform vec2 uTexel;
uniform vec2 uOffsets[4];
uniform int uTaps;
out vec4 fragColor;
void main() {
  vec4 sum = vec4(0.0);
  for (int i = 0; i < uTaps; ++i) sum += texture(uSource, vUV + uOffsets[i] * uTexel);
  fragColor = uTaps > 0 ? sum / float(uTaps) : texture(uSource, vUV);
}
)";

// Samples the image along each pixel's screen-space velocity (in UV per frame, from the
// velocity buffer's red and green), scaled and clamped to a length in pixels.
constexpr const char* kMotionBlur = R"(#version 330 core
in vec2 vUV;
uniform sampler2D uSource;
uniform sampler2D uVelocity;
uniform vec2 uTexel;
uniform float uVelocityScale;
uniform float uMaxVelocity;
uniform int uSamples;
out vec4 fragColor;
void main() {
  vec2 v = texture(uVelocity, vUV).xy * uVelocityScale;
  vec2 pixels = v / uTexel;
  float len = length(pixels);
  if (len > uMaxVelocity) v *= uMaxVelocity / len;
  int n = max(uSamples, 1);
  vec4 sum = vec4(0.0);
  for (int i = 0; i < n; ++i) {
    float t = n > 1 ? float(i) / float(n - 1) - 0.5 : 0.0;
    sum += texture(uSource, vUV + v * t);
  }
  fragColor = sum / float(n);
}
)";

}  // namespace

BlitShaders::~BlitShaders() {
  glDeleteVertexArrays(1, &vao_);
}

bool BlitShaders::Build(std::string& error) {
  if (!copy_.Build(kVertex, kCopy, error) || !coneTap_.Build(kVertex, kConeTap, error) ||
      !motionBlur_.Build(kVertex, kMotionBlur, error))
    return false;
  // No attributes are ever attached: the vertex program works from gl_VertexID, yet a core profile
  // refuses to draw without a bound vertex array.
  glGenVertexArrays(1, &vao_);
  return true;
}

void BlitShaders::Draw(const Material* material, const glm::vec2& texel,
                       std::span<const glm::vec2> offsets, unsigned velocity) {
  const std::string_view name = material ? std::string_view(material->ShaderName()) : "";
  ShaderProgram* p = &copy_;
  // Given offsets win over the material's name, so a multi-tap call with another material still
  // averages its taps.
  if (name == "Hidden/BlurEffectConeTap" || !offsets.empty())
    p = &coneTap_;
  else if (name == "Hidden/MotionBlur/SSVBMotionBlur")
    p = &motionBlur_;
  p->Use();
  glUniform1i(p->Uniform("uSource"), 0);
  glUniform2fv(p->Uniform("uTexel"), 1, glm::value_ptr(texel));
  if (p == &coneTap_) {
    // The shader's array holds four offsets, so further ones are dropped. With none, uTaps is 0
    // and the shader takes one plain sample.
    const int taps = static_cast<int>(std::min<std::size_t>(offsets.size(), 4));
    glUniform1i(p->Uniform("uTaps"), taps);
    if (taps > 0) glUniform2fv(p->Uniform("uOffsets"), taps, glm::value_ptr(offsets[0]));
  } else if (p == &motionBlur_) {
    glUniform1i(p->Uniform("uVelocity"), 1);
    glUniform1f(p->Uniform("uVelocityScale"), material->GetFloat("VelocityScale"));
    // A limit in pixels: a motion of 20 pixels with a limit of 8 is scaled by 0.4. Three samples
    // then lie at -0.5, 0 and 0.5 of it.
    glUniform1f(p->Uniform("uMaxVelocity"), material->GetFloat("MaxVelocity"));
    glUniform1i(p->Uniform("uSamples"), material->GetInt("NumberOfSamples"));
    glActiveTexture(GL_TEXTURE1);
    glBindTexture(GL_TEXTURE_2D, velocity);
    // Back to unit 0, where the rest of the renderer binds its textures.
    glActiveTexture(GL_TEXTURE0);
  }
  glDisable(GL_DEPTH_TEST);
  glDisable(GL_BLEND);
  glDisable(GL_SCISSOR_TEST);
  glDepthMask(GL_FALSE);
  glBindVertexArray(vao_);
  // Vertices 0, 1 and 2 land at (-1,-1), (3,-1) and (-1,3); clipping leaves exactly the viewport.
  glDrawArrays(GL_TRIANGLES, 0, 3);
  glBindVertexArray(0);
  // Depth writes come back on because glClear honours this mask.
  glDepthMask(GL_TRUE);
}

}  // namespace engine
