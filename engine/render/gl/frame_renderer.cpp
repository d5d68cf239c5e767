/*
 * Draws cameras, particles and UI with OpenGL into an offscreen frame buffer and hands the picture
 * to the graphics context. The Render phase draws only when something changed: cameras into
 * textures first, then the screen's cameras, then overlay canvases. The picture is presented at
 * once, or in the AfterGui phase when an overlay is to draw over it. GPU copies of meshes,
 * textures and targets are cached by object address and dropped once their object is gone.
 * Impl::current names the frame buffer being drawn into, and helpers that bind another one must
 * bind it again.
 */
#include "engine/render/gl/frame_renderer.h"

#include <epoxy/gl.h>

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <limits>
#include <unordered_map>
#include <vector>

#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/type_ptr.hpp>

#include "engine/core/log.h"
#include "engine/core/scene_changes.h"
#include "engine/core/scene_node.h"
#include "engine/core/scratch_buffer.h"
#include "engine/core/transform.h"
#include "engine/particles/particle_system.h"
#include "engine/particles/particle_system_renderer.h"
#include "engine/render/camera.h"
#include "engine/render/gl/blit_shaders.h"
#include "engine/render/gl/shader_program.h"
#include "engine/render/gl/ui_batcher.h"
#include "engine/render/graphics.h"
#include "engine/render/image_effect.h"
#include "engine/render/light.h"
#include "engine/render/material.h"
#include "engine/render/render_object_listener.h"
#include "engine/render/render_settings.h"
#include "engine/render/render_texture.h"
#include "engine/render/renderer.h"
#include "engine/render/screen.h"
#include "engine/render/screen_capture.h"
#include "engine/ui/canvas.h"

namespace engine {

namespace {

// Attribute locations 0 to 3 must match the order in which Upload lays out a vertex. Normals go to
// world space, where the light direction is given too, and are brought to unit length in the
// fragment program.
constexpr const char* kVertexShader = R"(#version 330 core
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec2 aUV;
layout(location = 3) in vec4 aColor;
uniform mat4 uMVP;
uniform mat3 uNormalMatrix;
out vec3 vNormal;
out vec2 vUV;
out vec4 vColor;
void main() {
  gl_Position = uMVP * vec4(aPosition, 1.0);
  vNormal = uNormalMatrix * aNormal;
  vUV = aUV;
  vColor = aColor;
}
)";

// Lit: ambient plus one directional light (Lambert). A vertex without a normal faces the light.
constexpr const char* kFragmentShader = R"(#version 330 core
in vec3 vNormal;
in vec2 vUV;
in vec4 vColor;
uniform sampler2D uMainTex;
uniform vec4 uColor;
uniform int uLit;
uniform vec3 uLightDirection;
uniform vec3 uLightColor;
uniform vec3 uAmbient;
uniform float uAlphaClip;
uniform int uScreenSpace;
uniform vec4 uViewport;
out vec4 fragColor;
void main() {
  // A screen-space texture (a reflection) is looked up where the fragment lies on the view.
  vec2 uv = uScreenSpace == 1 ? (gl_FragCoord.xy - uViewport.xy) / uViewport.zw : vUV;
  vec4 t = texture(uMainTex, uv);
  if (t.a < uAlphaClip) discard;
  vec4 c = t * uColor * vColor;
  if (uLit == 1) {
    float len = length(vNormal);
    float d = len > 0.0 ? max(dot(vNormal / len, -uLightDirection), 0.0) : 1.0;
    c.rgb *= uAmbient + uLightColor * d;
  }
  fragColor = c;
}
)";

// The UI's and the particles' own program: unlit, no discard, on the compact UI vertex.
constexpr const char* kUiVertexShader = R"(#version 330 core
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec2 aUV;
layout(location = 2) in vec4 aColor;
uniform mat4 uMVP;
out vec2 vUV;
out vec4 vColor;
void main() {
  gl_Position = uMVP * vec4(aPosition, 1.0);
  vUV = aUV;
  vColor = aColor;
}
)";

// The UI's fragment program; with MASK defined it drops texels below alpha 0.01 (a stencil
// mask's shape: where its texture is not transparent).
constexpr const char* kUiFragmentBody = R"(
in vec2 vUV;
in vec4 vColor;
uniform sampler2D uMainTex;
out vec4 fragColor;
void main() {
  vec4 t = texture(uMainTex, vUV);
#ifdef MASK
  if (t.a < 0.01) discard;
#endif
  fragColor = t * vColor;
}
)";

// The velocity replacement shader: each object's screen-space motion since its previous
// velocity render, in texture units, from its own "ModelViewProjection" and "_Previous_MV".
constexpr const char* kVelocityVertexShader = R"(#version 330 core
layout(location = 0) in vec3 aPosition;
uniform mat4 uMVP;
uniform mat4 uPreviousMVP;
out vec4 vCurrent;
out vec4 vPrevious;
void main() {
  vCurrent = uMVP * vec4(aPosition, 1.0);
  vPrevious = uPreviousMVP * vec4(aPosition, 1.0);
  gl_Position = vCurrent;
}
)";

// The difference is halved because clip space spans 2 units where a texture spans 1: a move from x
// = 0.0 to 0.2 gives 0.1, a tenth of the view's width. The division by w happens per fragment,
// since it is the undivided positions that interpolate correctly.
constexpr const char* kVelocityFragmentShader = R"(#version 330 core
in vec4 vCurrent;
in vec4 vPrevious;
out vec4 fragColor;
void main() {
  vec2 v = (vCurrent.xy / vCurrent.w - vPrevious.xy / vPrevious.w) * 0.5;
  fragColor = vec4(v, 0.0, 1.0);
}
)";

// DrawCamera compares the camera's replacement shader with this exact name to switch to its
// velocity pass.
constexpr const char* kVelocityShaderName = "Hidden/MotionBlur/SSVBMotionBlurVelocity";

// Position, normal, UV, colour.
constexpr int kFloatsPerVertex = 3 + 3 + 2 + 4;

// A mesh's GPU copy. The weak pointer tells a new mesh at a reused address from the one uploaded
// before, and the starting version of ~0 makes the first use upload. When valid is false, the mesh
// at that version cannot be drawn; keeping that verdict avoids checking and warning again until
// the mesh changes.
struct GpuMesh {
  std::weak_ptr<Mesh> source;
  std::uint64_t version = ~0ull;
  GLuint vao = 0, vbo = 0, ebo = 0;
  GLsizei indexCount = 0;
  GLsizeiptr vertexBytes = 0, indexBytes = 0;  // the buffers' sizes: kept while the data fits
  bool valid = false;
};

// Fills a GL buffer, reallocating it only when the data outgrows it (meshes rewritten each frame
// keep their buffers).
void FillBuffer(GLenum target, GLsizeiptr& capacity, GLsizeiptr bytes, const void* data) {
  // The buffer must already be bound to target. After 4800 bytes, an update of 3600 reuses the
  // storage and leaves the last 1200 bytes stale, which does no harm because the index count
  // bounds what is drawn.
  if (bytes > capacity) {
    glBufferData(target, bytes, data, GL_DYNAMIC_DRAW);
    capacity = bytes;
  } else {
    glBufferSubData(target, 0, bytes, data);
  }
}

// A UI program with its uniform locations, looked up once.
struct UiProgram {
  ShaderProgram program;
  GLint mvp = -1, mainTex = -1;
  bool Build(bool mask, std::string& error) {
    // GLSL wants the version line before anything else, so the define goes between it and the
    // shared body, which has no version line of its own.
    const std::string fragment =
        std::string("#version 330 core\n") + (mask ? "#define MASK\n" : "") + kUiFragmentBody;
    if (!program.Build(kUiVertexShader, fragment.c_str(), error)) return false;
    mvp = program.Uniform("uMVP");
    mainTex = program.Uniform("uMainTex");
    return true;
  }
};

// Uses the same address and version check as GpuMesh; an id of 0 means that no GL texture exists
// yet.
struct GpuTexture {
  std::weak_ptr<Texture2D> source;
  std::uint64_t version = ~0ull;
  GLuint id = 0;
};

// A framebuffer of 0 means the GL objects are still to be made. There is no version here, because
// the pixels are drawn on the GPU and not uploaded from the object.
struct GpuTarget {
  std::weak_ptr<RenderTexture> source;
  GLuint framebuffer = 0, texture = 0, depth = 0;
};

bool LayerVisible(std::int32_t cullingMask, int layer) {
  // The range check comes first because shifting a 32-bit value by 32 or more is undefined. A mask
  // of -1 becomes all ones and shows each layer from 0 to 31; a mask of 0x20 shows layer 5 alone.
  return layer >= 0 && layer < 32 && ((static_cast<std::uint32_t>(cullingMask) >> layer) & 1u);
}

// Linear filtering, edges clamped: how the bound 2D texture is sampled.
void SetSampling() {
  // No mipmaps are made, and GL's default minification filter needs them: without this line the
  // texture would count as incomplete.
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
}

// Refills texture id, or makes one when id is 0, and returns the name to keep. The source must
// hold width * height * 4 bytes. The texture stays bound to the active unit.
GLuint UploadTexture(GLuint id, int width, int height, const std::uint8_t* rowsFromTop) {
  if (!id) glGenTextures(1, &id);
  glBindTexture(GL_TEXTURE_2D, id);
  // GL's first row is the bottom one.
  std::vector<std::uint8_t> flipped(static_cast<std::size_t>(width) * height * 4);
  const std::size_t row = static_cast<std::size_t>(width) * 4;
  // With a height of 4, row 0 of the copy takes source row 3 and row 3 takes source row 0.
  for (int y = 0; y < height; ++y)
    std::copy_n(rowsFromTop + static_cast<std::size_t>(height - 1 - y) * row, row,
                flipped.data() + static_cast<std::size_t>(y) * row);
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE,
               flipped.data());
  SetSampling();
  return id;
}

// A round spot fading out to its edge: what a particle looks like.
std::shared_ptr<Texture2D> SoftDot() {
  constexpr int kSide = 32;
  auto t = std::make_shared<Texture2D>(kSide, kSide, glm::u8vec4(255, 255, 255, 0));
  for (int y = 0; y < kSide; ++y)
    for (int x = 0; x < kSide; ++x) {
      // Maps pixel centres to -1..1 from the middle of the image. Pixel (15, 15) lies 0.044 from
      // the middle, so a is about 0.956 and its alpha 249; corner pixel (0, 0) lies 1.37 away and
      // clamps to 0.
      const glm::vec2 d = (glm::vec2(x, y) + 0.5f) / (kSide * 0.5f) - 1.0f;
      const float a = glm::clamp(1.0f - glm::length(d), 0.0f, 1.0f);
      t->SetPixel(x, y,
                  {255, 255, 255, static_cast<std::uint8_t>(std::lround(255 * std::sqrt(a)))});
    }
  return t;
}

}  // namespace

// A draw list's buffers. A canvas keeps its own across frames; particles rewrite theirs.
struct GpuList {
  // A vao of 0 makes DrawList create the objects and upload, whatever its caller asks for.
  GLuint vao = 0, vbo = 0, ebo = 0;
  GLsizeiptr vertexBytes = 0, indexBytes = 0;
};

// Owns the GL objects, so it must be destroyed while the context lives. The maps are
// unordered_maps, whose elements stay in place when others are added, so a reference to an entry
// holds until that entry is erased.
struct FrameRenderer::Impl {
  ShaderProgram program;
  ShaderProgram velocity;
  GLuint framebuffer = 0, colorBuffer = 0, depthBuffer = 0;
  int width = 0, height = 0;
  GLuint current = 0;  // the frame-buffer object being drawn into
  GLuint whiteTexture = 0;
  std::unordered_map<const Mesh*, GpuMesh> meshes;
  std::unordered_map<const Texture2D*, GpuTexture> textures;
  std::unordered_map<const RenderTexture*, GpuTarget> targets;
  std::shared_ptr<Material> defaultMaterial = std::make_shared<Material>();
  // The general program's uniform locations, looked up once.
  struct LitUniforms {
    GLint mainTex = -1, lightDirection = -1, lightColor = -1, ambient = -1, mVP = -1,
          normalMatrix = -1, color = -1, lit = -1, screenSpace = -1, viewport = -1;
  } lit;
  GLint velocityMvp = -1, velocityPreviousMvp = -1;
  void FindUniforms() {
    // The list fills LitUniforms by position, so its order must follow the order of the fields. A
    // swapped pair would still compile and send values to the wrong uniforms.
    lit = {program.Uniform("uMainTex"),     program.Uniform("uLightDirection"),
           program.Uniform("uLightColor"),  program.Uniform("uAmbient"),
           program.Uniform("uMVP"),         program.Uniform("uNormalMatrix"),
           program.Uniform("uColor"),       program.Uniform("uLit"),
           program.Uniform("uScreenSpace"), program.Uniform("uViewport")};
    velocityMvp = velocity.Uniform("uMVP");
    velocityPreviousMvp = velocity.Uniform("uPreviousMVP");
  }
  UiProgram ui, uiMask;
  UiBatcher batcher;
  // A canvas's draw list and buffers, rebuilt only when the UI changed since (SceneChanges);
  // dropped when the canvas was not drawn in a frame.
  struct CanvasList {
    std::int64_t canvasId = 0;  // the entry's canvas (an address may be reused)
    std::uint64_t builtAt = ~0ull;
    std::int64_t drawnInFrame = -1;
    // False after a rebuild of the list, so that the next DrawList sends it to the GPU; later
    // draws reuse the buffers.
    bool uploaded = false;
    UiDrawList list;
    GpuList gpu;
  };
  std::unordered_map<const Canvas*, CanvasList> canvasLists;
  UiDrawList particleList;
  GpuList particleBuffers;
  std::shared_ptr<Texture2D> particleTexture = SoftDot();
  BlitShaders blit;
  // Where a null blit destination draws: the screen's buffer, in the viewport of the camera
  // whose image effects run (the whole screen otherwise).
  Rect screenViewport;
  // True while a camera's effects run. It steers null blit destinations to screenViewport and
  // keeps a camera drawn from inside an effect from starting effects of its own.
  bool inEffects = false;
  // Temporaries the cameras' command buffers took, given back when the camera is drawn.
  std::vector<std::shared_ptr<RenderTexture>> commandTemporaries;
  // Reused for every mesh upload.
  std::vector<float> vertexData;
  std::vector<GLuint> indexData;
  // Offscreen, nothing paces the frames (no swap waits for the display): the previous frame's
  // fence is waited for before the next is queued, or a software rasteriser falls ever further
  // behind and the queued frames' data grows without bound.
  GLsync previousFrame = nullptr;

  void PaceFrame() {
    // When frame N has been queued, this waits for the fence of frame N-1, so no more than the
    // newest frame is still pending on return. On the first call there is nothing to wait for.
    if (previousFrame != nullptr) {
      glClientWaitSync(previousFrame, GL_SYNC_FLUSH_COMMANDS_BIT, GL_TIMEOUT_IGNORED);
      glDeleteSync(previousFrame);
    }
    previousFrame = glFenceSync(GL_SYNC_GPU_COMMANDS_COMPLETE, 0);
    // Sends the fence to the GPU now, rather than leaving it in the driver's queue until more
    // commands arrive.
    glFlush();
  }

  ~Impl() {
    if (previousFrame != nullptr) glDeleteSync(previousFrame);
    // GL ignores the name 0 when deleting, so buffers that were never made need no check here.
    Release(particleBuffers);
    for (auto& [key, c] : canvasLists) Release(c.gpu);
    for (auto& [key, m] : meshes) Release(m);
    for (auto& [key, t] : textures) Release(t);
    for (auto& [key, t] : targets) Release(t);
    glDeleteTextures(1, &whiteTexture);
    glDeleteRenderbuffers(1, &colorBuffer);
    glDeleteRenderbuffers(1, &depthBuffer);
    glDeleteFramebuffers(1, &framebuffer);
  }

  static void Release(GpuMesh& m) {
    glDeleteVertexArrays(1, &m.vao);
    glDeleteBuffers(1, &m.vbo);
    glDeleteBuffers(1, &m.ebo);
    // The byte capacities must go back to 0 along with the names. Otherwise FillBuffer would take
    // a new buffer for one with storage and write into it without allocating.
    m = GpuMesh{};
  }

  static void Release(GpuList& l) {
    glDeleteVertexArrays(1, &l.vao);
    glDeleteBuffers(1, &l.vbo);
    glDeleteBuffers(1, &l.ebo);
    l = GpuList{};
  }

  // Drops the lists of canvases not drawn in the frame `frame`.
  void SweepCanvasLists(std::int64_t frame) {
    for (auto it = canvasLists.begin(); it != canvasLists.end();) {
      // Canvases are judged by use, not by lifetime: one that is hidden for a frame loses its
      // buffers and is built again when it returns.
      if (it->second.drawnInFrame == frame) {
        ++it;
        continue;
      }
      Release(it->second.gpu);
      it = canvasLists.erase(it);
    }
  }

  static void Release(GpuTarget& t) {
    glDeleteFramebuffers(1, &t.framebuffer);
    glDeleteTextures(1, &t.texture);
    glDeleteRenderbuffers(1, &t.depth);
    t = GpuTarget{};
  }

  // The frame-buffer object of a render texture, made on first use (cleared to transparent).
  GpuTarget& TargetFor(const std::shared_ptr<RenderTexture>& rt) {
    // Making a target binds its frame buffer and its texture, while a cached one binds nothing.
    // Callers therefore bind the frame buffer they want afterwards.
    GpuTarget& t = targets[rt.get()];
    if (t.source.lock() != rt) {
      if (t.framebuffer) Release(t);
      t.source = rt;
    }
    if (t.framebuffer) return t;
    glGenTextures(1, &t.texture);
    glBindTexture(GL_TEXTURE_2D, t.texture);
    // 5-6-5 targets are kept as 8-bit RGBA: the same picture, always renderable.
    if (rt->Format() == RenderTextureFormat::ARGBFloat)
      glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA32F, rt->Width(), rt->Height(), 0, GL_RGBA, GL_FLOAT,
                   nullptr);
    else
      glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, rt->Width(), rt->Height(), 0, GL_RGBA,
                   GL_UNSIGNED_BYTE, nullptr);
    SetSampling();
    glGenRenderbuffers(1, &t.depth);
    glBindRenderbuffer(GL_RENDERBUFFER, t.depth);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH24_STENCIL8, rt->Width(), rt->Height());
    glGenFramebuffers(1, &t.framebuffer);
    glBindFramebuffer(GL_FRAMEBUFFER, t.framebuffer);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, t.texture, 0);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, GL_RENDERBUFFER,
                              t.depth);
    // glClear obeys the scissor box, so a camera's box left on would keep part of the new target
    // from being cleared.
    glDisable(GL_SCISSOR_TEST);
    glClearColor(0, 0, 0, 0);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
    return t;
  }

  // Sizes the frame-buffer object to the screen; false when GL refuses it.
  bool EnsureTarget(int w, int h) {
    if (framebuffer && w == width && h == height) return true;
    if (!framebuffer) {
      glGenFramebuffers(1, &framebuffer);
      glGenRenderbuffers(1, &colorBuffer);
      glGenRenderbuffers(1, &depthBuffer);
    }
    // New storage under the same names loses the old picture, so a change of size needs a fresh
    // draw. The stencil part of the depth buffer serves the UI's masks.
    glBindRenderbuffer(GL_RENDERBUFFER, colorBuffer);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, w, h);
    glBindRenderbuffer(GL_RENDERBUFFER, depthBuffer);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH24_STENCIL8, w, h);
    glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, colorBuffer);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, GL_RENDERBUFFER,
                              depthBuffer);
    width = w;
    height = h;
    return glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
  }

  // The uploaded form of `mesh`, re-uploaded when it changed; null when it cannot be drawn.
  GpuMesh* Upload(const std::shared_ptr<Mesh>& mesh) {
    // The first use inserts an empty entry. The pointer returned stays good until Collect sweeps
    // the mesh, which happens after the frame has been drawn.
    GpuMesh& g = meshes[mesh.get()];
    if (g.source.lock() != mesh) {
      if (g.vao) Release(g);
      g.source = mesh;
    }
    if (g.version == mesh->Version()) return g.valid ? &g : nullptr;
    // Recorded before the checks, so a mesh that fails them is looked at, and warned about, once
    // per change rather than once per draw.
    g.version = mesh->Version();
    const auto& v = mesh->Vertices();
    const auto& n = mesh->Normals();
    const auto& uv = mesh->UV();
    const auto& c = mesh->Colors();
    const auto& tri = mesh->Triangles();
    g.valid = false;
    // The GPU would fetch outside the vertex buffer for such an index, so a single bad one rules
    // out the whole mesh.
    const bool indicesOk = std::all_of(tri.begin(), tri.end(), [&](int i) {
      return i >= 0 && static_cast<std::size_t>(i) < v.size();
    });
    if (!indicesOk) {
      Debug::LogWarning("A mesh with triangle indices outside its vertices is not drawn");
      return nullptr;
    }
    if (v.empty() || tri.size() < 3) return nullptr;
    std::vector<float>& data = vertexData;
    data.clear();
    for (std::size_t i = 0; i < v.size(); ++i) {
      // Short or empty attribute arrays are filled in: a zero normal, which the shader treats as
      // facing the light, a zero UV, and white, which leaves the material's colour as it is.
      const glm::vec3 normal = i < n.size() ? n[i] : glm::vec3(0.0f);
      const glm::vec2 t = i < uv.size() ? uv[i] : glm::vec2(0.0f);
      const glm::vec4 col = i < c.size() ? c[i] : glm::vec4(1.0f);
      // These 12 floats must keep the order and number that kFloatsPerVertex and the attribute
      // sizes below describe.
      data.insert(data.end(), {v[i].x, v[i].y, v[i].z, normal.x, normal.y, normal.z, t.x, t.y,
                               col.r, col.g, col.b, col.a});
    }
    if (!g.vao) {
      glGenVertexArrays(1, &g.vao);
      glGenBuffers(1, &g.vbo);
      glGenBuffers(1, &g.ebo);
    }
    glBindVertexArray(g.vao);
    glBindBuffer(GL_ARRAY_BUFFER, g.vbo);
    FillBuffer(GL_ARRAY_BUFFER, g.vertexBytes, static_cast<GLsizeiptr>(data.size() * sizeof(float)),
               data.data());
    const GLsizei stride = kFloatsPerVertex * sizeof(float);
    const int sizes[] = {3, 3, 2, 4};
    // Counted in floats: the attributes start at 0, 3, 6 and 8, which is 0, 12, 24 and 32 bytes
    // into a vertex of 48.
    std::size_t offset = 0;
    for (GLuint a = 0; a < 4; ++a) {
      glEnableVertexAttribArray(a);
      glVertexAttribPointer(a, sizes[a], GL_FLOAT, GL_FALSE, stride,
                            reinterpret_cast<const void*>(offset * sizeof(float)));
      offset += static_cast<std::size_t>(sizes[a]);
    }
    std::vector<GLuint>& indices = indexData;
    // Drops an incomplete last triangle: 7 indices become 6.
    indices.assign(tri.begin(), tri.begin() + static_cast<std::ptrdiff_t>((tri.size() / 3) * 3));
    // The element buffer binding belongs to the bound vertex array, so it is made while g.vao is
    // bound and kept there for drawing.
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, g.ebo);
    FillBuffer(GL_ELEMENT_ARRAY_BUFFER, g.indexBytes,
               static_cast<GLsizeiptr>(indices.size() * sizeof(GLuint)), indices.data());
    // Unbound before other code binds an element buffer, which would otherwise replace this
    // mesh's.
    glBindVertexArray(0);
    g.indexCount = static_cast<GLsizei>(indices.size());
    g.valid = true;
    return &g;
  }

  // Returns the GL texture for a render texture or an image, uploading the image if it changed.
  // The result is bound only on some paths, so callers bind it themselves. An upload does bind to
  // the active unit.
  GLuint TextureFor(const std::shared_ptr<Texture>& any) {
    if (auto rt = std::dynamic_pointer_cast<RenderTexture>(any)) {
      const GLuint id = TargetFor(rt).texture;
      // TargetFor binds the new target's frame buffer when it makes one; without this, the rest of
      // the pass would draw into it.
      glBindFramebuffer(GL_FRAMEBUFFER, current);
      glBindTexture(GL_TEXTURE_2D, id);
      // Filtering is stored with the GL texture, so it is set on each use to follow the object's
      // present filter mode.
      const GLint filter = rt->GetFilterMode() == FilterMode::Point ? GL_NEAREST : GL_LINEAR;
      glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, filter);
      glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, filter);
      return id;
    }
    const std::shared_ptr<Texture2D> texture = std::dynamic_pointer_cast<Texture2D>(any);
    // White leaves the colours it is multiplied with unchanged, so a missing or empty image draws
    // as plain colour.
    if (!texture || texture->Width() <= 0 || texture->Height() <= 0) return whiteTexture;
    GpuTexture& g = textures[texture.get()];
    if (g.source.lock() != texture) {
      // The address now belongs to another image. The old GL name is kept and refilled, since the
      // reset version forces an upload.
      g.source = texture;
      g.version = ~0ull;
    }
    if (g.version != texture->Version()) {
      g.id = UploadTexture(g.id, texture->Width(), texture->Height(), texture->Pixels().data());
      g.version = texture->Version();
    }
    return g.id;
  }

  static void Release(GpuTexture& t) { glDeleteTextures(1, &t.id); }

  // Drops the entries of `cache` whose object nothing holds any more, with their GL objects.
  template <typename Cache>
  static void Sweep(Cache& cache) {
    for (auto it = cache.begin(); it != cache.end();) {
      // Judged by ownership, not by use: a mesh that is held somewhere but not drawn keeps its GPU
      // copy.
      if (!it->second.source.expired()) {
        ++it;
        continue;
      }
      Release(it->second);
      it = cache.erase(it);
    }
  }

  // Drops the GPU copies of meshes, textures and render targets nothing holds any more.
  void Collect() {
    Sweep(meshes);
    Sweep(textures);
    Sweep(targets);
  }
};

FrameRenderer::FrameRenderer(std::unique_ptr<GraphicsContext> context)
    : context_(std::move(context)), impl_(std::make_unique<Impl>()) {}

FrameRenderer::~FrameRenderer() {
  // The phase hooks hold this renderer's raw pointer, so they go before anything they would use.
  Uninstall();
  Graphics::Uninstall(this);
  FrameBuffer::SetReadBack(nullptr);
  impl_.reset();  // GL objects go while the context still lives
}

std::unique_ptr<FrameRenderer> FrameRenderer::Create(std::unique_ptr<GraphicsContext> context,
                                                     std::string& error) {
  if (!context) {
    error = "no graphics context";
    return nullptr;
  }
  std::unique_ptr<FrameRenderer> r(new FrameRenderer(std::move(context)));
  // On failure, r goes out of scope and its destructor frees whatever was already built; error
  // holds the message of the program that failed.
  if (!r->impl_->program.Build(kVertexShader, kFragmentShader, error) ||
      !r->impl_->ui.Build(/*mask=*/false, error) || !r->impl_->uiMask.Build(/*mask=*/true, error) ||
      !r->impl_->blit.Build(error) ||
      !r->impl_->velocity.Build(kVelocityVertexShader, kVelocityFragmentShader, error))
    return nullptr;
  // Locations exist only once the programs are linked, so this must follow the builds.
  r->impl_->FindUniforms();
  const std::uint8_t white[4] = {255, 255, 255, 255};
  r->impl_->whiteTexture = UploadTexture(0, 1, 1, white);
  if (!r->impl_->EnsureTarget(Screen::Width(), Screen::Height())) {
    error = "the frame-buffer object is incomplete";
    return nullptr;
  }
  // The callback keeps a raw pointer, which the destructor clears again.
  FrameBuffer::SetReadBack([raw = r.get()] { raw->ReadBack(); });
  Graphics::Install(r.get());
  return r;
}

void FrameRenderer::Install() {
  if (installed_) return;
  installed_ = true;
  InstallHooks();
  // After a reset the three phase hooks are added anew and their stored ids overwritten, so
  // Uninstall removes the latest ones. This counts on the reset having dropped the earlier hooks;
  // otherwise each phase would run twice.
  resetHook_ = Engine::AddResetHook([this] { InstallHooks(); });
}

void FrameRenderer::InstallHooks() {
  inputHook_ = Engine::AddPhaseHook(FramePhase::Input, [this] { context_->PollEvents(); });
  renderHook_ = Engine::AddPhaseHook(FramePhase::Render, [this] { RenderFrameIfChanged(); });
  afterGuiHook_ = Engine::AddPhaseHook(FramePhase::AfterGui, [this] { FinishFrame(); });
}

void FrameRenderer::SetOverlay(std::function<bool()> draw) {
  overlay_ = std::move(draw);
  overlayDrewLast_ = false;
}

void FrameRenderer::FinishFrame() {
  // Without an overlay, RenderFrame has already presented its picture.
  if (!overlay_) return;
  Impl& im = *impl_;
  const int w = Screen::Width(), h = Screen::Height();
  bool drew = false;
  if (im.EnsureTarget(w, h)) {
    glBindFramebuffer(GL_FRAMEBUFFER, im.framebuffer);
    glViewport(0, 0, w, h);
    drew = overlay_();
    // The overlay may leave another frame buffer bound or a scissor box set, so both are put back
    // before presenting.
    glBindFramebuffer(GL_FRAMEBUFFER, im.framebuffer);
    glDisable(GL_SCISSOR_TEST);
  }
  // The Render phase drew the scene afresh when the overlay drew over the last picture.
  if (drew || presentPending_) {
    context_->Present(im.framebuffer, w, h);
    FrameBuffer::MarkStale();
  }
  presentPending_ = false;
  // Makes the next Render phase draw the scene afresh. If the overlay draws in frame 5 and not in
  // frame 6, frame 6 still redraws and presents the clean picture, and frame 7 can be skipped.
  overlayDrewLast_ = drew;
}

void FrameRenderer::Uninstall() {
  if (!installed_) return;
  installed_ = false;
  Engine::RemovePhaseHook(inputHook_);
  Engine::RemovePhaseHook(renderHook_);
  Engine::RemovePhaseHook(afterGuiHook_);
  Engine::RemoveResetHook(resetHook_);
}

bool FrameRenderer::RenderFrameIfChanged() {
  // Live particles ask for a picture each frame, whether or not a scene change was counted.
  bool particles = false;
  for (const ParticleSystem* system : ParticleSystem::LiveSystems())
    if (!system->Particles().empty() && ParticleSystemRenderer::DrawsItself(*system)) {
      particles = true;
      break;
    }
  // The last particle gone still asks for a picture without it.
  const std::uint64_t count = SceneChanges::Count();
  // A picture with the overlay drawn over it is drawn afresh under the overlay's next pass.
  const bool changed =
      framesDrawn_ == 0 || count != drawnAt_ || particles || drewParticles_ || overlayDrewLast_;
  // Updated before the early return. If the last particle dies before frame 11, frame 11 still
  // draws because this was true, and frame 12 does not.
  drewParticles_ = particles;
  if (!changed) return false;
  RenderFrame();
  // Read before drawing: a change made while drawing (a listener setting per-object
  // parameters, a glyph atlas grown) draws once more next frame.
  drawnAt_ = count;
  return true;
}

void FrameRenderer::RenderFrame() {
  // The figures cover one drawn frame; a skipped frame leaves the last ones standing.
  stats_ = FrameStats{};
  Impl& im = *impl_;
  const int w = Screen::Width(), h = Screen::Height();
  if (!im.EnsureTarget(w, h)) {
    Debug::LogError("The renderer's frame-buffer object is incomplete");
    return;
  }
  im.current = im.framebuffer;
  glBindFramebuffer(GL_FRAMEBUFFER, im.framebuffer);
  glDisable(GL_SCISSOR_TEST);
  // Parts of the screen that no camera clears stay opaque black.
  glClearColor(0, 0, 0, 1);
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);

  std::vector<Camera*> cameras = Camera::AllCameras();
  // Cameras into render textures first, so that the screen's cameras show their latest picture.
  std::stable_sort(cameras.begin(), cameras.end(), [](const Camera* a, const Camera* b) {
    // A screen camera of depth 1, a texture camera of depth 5 and a screen camera of depth 0 are
    // drawn as texture, depth 0, depth 1. The sort is stable, so cameras of equal depth keep the
    // order in which they were enabled.
    const bool at = a->TargetTexture() != nullptr, bt = b->TargetTexture() != nullptr;
    if (at != bt) return at;
    return a->Depth() < b->Depth();
  });
  // Drawing leaves the canvases as they are: one list serves every camera and the overlay.
  const std::vector<Canvas*> canvases = UiBatcher::DrawnCanvases();
  for (const Camera* camera : cameras) DrawCamera(*camera, canvases);

  // Overlay canvases (and camera canvases without a camera) over everything, in screen pixels.
  im.current = im.framebuffer;
  glBindFramebuffer(GL_FRAMEBUFFER, im.framebuffer);
  glViewport(0, 0, w, h);
  // One unit is one pixel, with the origin at the bottom left. The wide depth range keeps canvas
  // elements that are moved along z from being clipped.
  const glm::mat4 pixels =
      glm::ortho(0.0f, static_cast<float>(w), 0.0f, static_cast<float>(h), -100000.0f, 100000.0f);
  for (Canvas* canvas : canvases) {
    const Canvas* root = canvas->RootCanvas();
    if (!root->WorldCamera() && root->GetRenderMode() != RenderMode::WorldSpace)
      DrawCanvas(*canvas, pixels, Rect(0, 0, static_cast<float>(w), static_cast<float>(h)), false);
  }

  glDisable(GL_SCISSOR_TEST);
  // Outside a frame no AfterGui phase is sure to follow, so a direct call presents at once even
  // when an overlay is set.
  if (overlay_ && Engine::InFrame()) {
    presentPending_ = true;  // shown once the overlay has drawn over it
  } else {
    context_->Present(im.framebuffer, w, h);
    overlayDrewLast_ = false;
  }
  if (!context_->IsWindow()) im.PaceFrame();
  im.Collect();
  // Must come before the frame count goes up: DrawCanvas stamped its lists with the present value,
  // and after the increment none would match.
  im.SweepCanvasLists(framesDrawn_);
  FrameBuffer::MarkStale();
  ++framesDrawn_;
}

namespace {
// One renderer's draw in a camera's pass.
struct DrawItem {
  // The renderer and material are raw pointers, so an item is good only within the pass that
  // collected it. The mesh is shared and thus held until it has been drawn.
  const Renderer* renderer;
  std::shared_ptr<Mesh> mesh;
  const Material* material;
  std::shared_ptr<Texture> texture;  // null: the material's
  float distance;
  std::size_t order;  // in the list of live renderers
};
}  // namespace

void FrameRenderer::DrawCamera(const Camera& camera, const std::vector<Canvas*>& canvases,
                               const std::shared_ptr<RenderTexture>& into) {
  Impl& im = *impl_;
  // The effects path calls back here with into set, which keeps it from looping. While effects
  // run, a camera that one of them renders is drawn plainly.
  if (!into && !im.inEffects) {
    const std::vector<ImageEffect*> effects = ImageEffect::EffectsOf(camera);
    if (!effects.empty()) {
      DrawCameraWithEffects(camera, canvases, effects);
      return;
    }
  }
  const Rect r =
      into ? Rect(0, 0, static_cast<float>(into->Width()), static_cast<float>(into->Height()))
           : camera.PixelRect();
  // Fractions of a pixel are cut off: a width of 100.7 draws 100 pixels.
  const int x = static_cast<int>(r.x), y = static_cast<int>(r.y);
  const int w = static_cast<int>(r.width), h = static_cast<int>(r.height);
  if (w <= 0 || h <= 0) return;
  ++stats_.cameras;
  const std::shared_ptr<RenderTexture>& target = into ? into : camera.TargetTexture();
  im.current = target ? im.TargetFor(target).framebuffer : im.framebuffer;
  glBindFramebuffer(GL_FRAMEBUFFER, im.current);
  glViewport(x, y, w, h);
  // glClear ignores the viewport but obeys the scissor box, so a camera on half of the screen
  // clears its own half and leaves the other alone.
  glScissor(x, y, w, h);
  glEnable(GL_SCISSOR_TEST);
  switch (camera.ClearFlags()) {
    case CameraClearFlags::Skybox:
    case CameraClearFlags::SolidColor: {
      const glm::vec4& c = camera.BackgroundColor();
      glClearColor(c.r, c.g, c.b, c.a);
      // Stencil is left out here, because DrawList clears it whenever a list uses it.
      glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
      break;
    }
    case CameraClearFlags::Depth:
      glClear(GL_DEPTH_BUFFER_BIT);
      break;
    case CameraClearFlags::Nothing:
      break;
  }

  const glm::mat4 view = camera.WorldToCameraMatrix();
  ScratchLease<std::vector<DrawItem>> leased;  // the thread's list: a frame allocates nothing
  std::vector<DrawItem>& items = *leased;
  for (const Renderer* renderer : Renderer::LiveRenderers()) {
    // Tested before the listeners are told, so that they hear only of objects on a layer this
    // camera shows.
    if (!LayerVisible(camera.CullingMask(), renderer->Node()->Layer())) continue;
    // Listeners may set per-object parameters (on the renderer's own material) before the
    // material is read.
    RenderObjectListener::NotifyWillRender(renderer->Node(), const_cast<Camera&>(camera));
    std::shared_ptr<Mesh> mesh = renderer->DrawnMesh();
    if (!mesh) continue;
    const Material* material =
        renderer->SharedMaterial() ? renderer->SharedMaterial().get() : im.defaultMaterial.get();
    const glm::vec3 centre = renderer->WorldBounds().center;
    // A camera looks along -z in view space, so the sign is turned: a centre at z = -8 is at
    // distance 8, and things behind the camera come out negative.
    items.push_back({renderer, std::move(mesh), material, renderer->DrawnTexture(),
                     -(view * glm::vec4(centre, 1.0f)).z, items.size()});
  }
  // The order of the list breaks ties: stable, without the stable sort's buffer.
  std::sort(items.begin(), items.end(), [](const DrawItem& a, const DrawItem& b) {
    // The queue decides first, then the sorting order, then distance. Opaque items at 3 and 8 are
    // drawn near first, so that the depth test rejects hidden fragments; transparent ones far
    // first, so that the nearer blends over the farther.
    if (a.material->RenderQueue() != b.material->RenderQueue())
      return a.material->RenderQueue() < b.material->RenderQueue();
    if (a.renderer->SortingOrder() != b.renderer->SortingOrder())
      return a.renderer->SortingOrder() < b.renderer->SortingOrder();
    const bool transparent = a.material->IsTransparent();
    if (a.distance != b.distance)
      return transparent ? a.distance > b.distance : a.distance < b.distance;
    return a.order < b.order;
  });

  // Without a light in the scene, one shines from over the camera's shoulder: right, down and
  // forward in view space. The w of 0 keeps the camera's position out of the result.
  glm::vec3 lightDirection =
      glm::normalize(glm::vec3(glm::inverse(view) * glm::vec4(0.3f, -0.6f, -1.0f, 0.0f)));
  glm::vec3 lightColor(1.0f);
  if (!Light::EnabledLights().empty()) {
    // The lit program takes a single light, so the first enabled one is used and the rest add
    // nothing.
    const Light* light = Light::EnabledLights().front();
    lightDirection = glm::normalize(light->Direction());
    lightColor = light->Color() * light->Intensity();
  }

  ShaderProgram& p = im.program;
  p.Use();
  glUniform1i(im.lit.mainTex, 0);
  glUniform3fv(im.lit.lightDirection, 1, glm::value_ptr(lightDirection));
  glUniform3fv(im.lit.lightColor, 1, glm::value_ptr(lightColor));
  const glm::vec4 ambient = RenderSettings::AmbientLight();
  glUniform3f(im.lit.ambient, ambient.r, ambient.g, ambient.b);
  glActiveTexture(GL_TEXTURE0);
  glEnable(GL_DEPTH_TEST);
  // Equal depth passes, so where two surfaces coincide the one drawn later shows.
  glDepthFunc(GL_LEQUAL);
  glDisable(GL_CULL_FACE);
  const glm::mat4 viewProjection = camera.ProjectionMatrix() * view;
  if (camera.ReplacementShader() == kVelocityShaderName) {
    // Only materials that carry the per-object matrices draw velocity.
    ShaderProgram& vp = im.velocity;
    vp.Use();
    glDepthMask(GL_TRUE);
    glDisable(GL_BLEND);
    for (const DrawItem& item : items) {
      const Material& m = *item.material;
      // The matrices come from the material rather than from this camera, so objects whose
      // material lacks them leave no motion in the image.
      if (!m.HasMatrix("ModelViewProjection")) continue;
      GpuMesh* g = im.Upload(item.mesh);
      if (!g) continue;
      const glm::mat4 mvp = m.GetMatrix("ModelViewProjection");
      const glm::mat4 previous = m.GetMatrix("_Previous_MV");
      glUniformMatrix4fv(im.velocityMvp, 1, GL_FALSE, glm::value_ptr(mvp));
      glUniformMatrix4fv(im.velocityPreviousMvp, 1, GL_FALSE, glm::value_ptr(previous));
      glBindVertexArray(g->vao);
      glDrawElements(GL_TRIANGLES, g->indexCount, GL_UNSIGNED_INT, nullptr);
      ++stats_.drawCalls;
    }
    glBindVertexArray(0);
    glDisable(GL_DEPTH_TEST);
    // A velocity image ends here, without command buffers, particles or canvases.
    return;
  }
  RunCommandBuffers(camera, {CameraEvent::BeforeForwardOpaque}, r);
  bool opaqueDone = false;
  // Runs the events between opaque and transparent drawing exactly once: before the first
  // transparent item, or after the loop when there is none. It must come before that item is
  // drawn, since the item may read the picture these events publish.
  auto afterOpaque = [&] {
    if (opaqueDone) return;
    opaqueDone = true;
    RunCommandBuffers(camera,
                      {CameraEvent::AfterForwardOpaque, CameraEvent::AfterSkybox,
                       CameraEvent::BeforeForwardAlpha},
                      r);
    // Binds the lit program again, so that the loop does not depend on what the events left
    // behind.
    p.Use();
    glEnable(GL_DEPTH_TEST);
  };
  for (const DrawItem& item : items) {
    const Material& m = *item.material;
    if (m.IsTransparent()) afterOpaque();
    GpuMesh* g = im.Upload(item.mesh);
    if (!g) continue;
    if (m.IsTransparent()) {
      glEnable(GL_BLEND);
      // Alpha is blended by its own rule so that coverage adds up: alpha 0.5 over 0.5 gives 0.5 +
      // 0.5 * 0.5 = 0.75, where the colour rule would give 0.5.
      glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
      // Transparent surfaces are tested against depth but do not write it, so they never hide one
      // another.
      glDepthMask(GL_FALSE);
    } else {
      glDisable(GL_BLEND);
      glDepthMask(GL_TRUE);
    }
    const glm::mat4& model = item.renderer->GetTransform()->LocalToWorldMatrix();
    const glm::mat4 mvp = viewProjection * model;
    // The inverse transpose keeps normals perpendicular under uneven scale: where a model is
    // stretched to twice its width, the normal's x is halved.
    const glm::mat3 normalMatrix = glm::transpose(glm::inverse(glm::mat3(model)));
    glUniformMatrix4fv(im.lit.mVP, 1, GL_FALSE, glm::value_ptr(mvp));
    glUniformMatrix3fv(im.lit.normalMatrix, 1, GL_FALSE, glm::value_ptr(normalMatrix));
    glUniform4fv(im.lit.color, 1, glm::value_ptr(m.Color()));
    glUniform1i(im.lit.lit, m.IsLit() ? 1 : 0);
    const bool mirror = m.ShaderName() == "FX/MirrorReflection";
    const bool grab = m.ShaderName() == "FX/Refraction";
    glUniform1i(im.lit.screenSpace, mirror || grab ? 1 : 0);
    // Lets the shader turn a pixel position into 0..1 across the view: with x = 400 and a width of
    // 800, a fragment at 600 reads at 0.25.
    glUniform4f(im.lit.viewport, r.x, r.y, r.width, r.height);
    // A mirror reads its reflection and a refraction the published grab; otherwise the renderer's
    // texture comes before the material's. The choice makes a temporary that this reference keeps
    // alive. A null result draws as white.
    const std::shared_ptr<Texture>& shown = mirror ? m.GetTexture("_ReflectionTex")
                                            : grab ? Shader::GetGlobalTexture("_GrabTexture")
                                            : item.texture ? item.texture
                                                           : m.MainTexture();
    glBindTexture(GL_TEXTURE_2D, im.TextureFor(shown));
    glBindVertexArray(g->vao);
    glDrawElements(GL_TRIANGLES, g->indexCount, GL_UNSIGNED_INT, nullptr);
    ++stats_.drawCalls;
  }
  afterOpaque();
  glBindVertexArray(0);
  // Left off after a transparent item, this mask would also stop the next camera's depth clear.
  glDepthMask(GL_TRUE);
  glDisable(GL_BLEND);
  glDisable(GL_DEPTH_TEST);

  DrawParticles(camera, viewProjection, r);
  RunCommandBuffers(camera, {CameraEvent::AfterForwardAlpha, CameraEvent::AfterEverything}, r);
  // Given back only now, because a release command merely forgets the name: the transparent items
  // and the last events may still read a texture published earlier.
  for (const auto& t : im.commandTemporaries) RenderTexture::ReleaseTemporary(t);
  im.commandTemporaries.clear();

  // The canvases this camera shows: world-space ones on its culling mask, in the scene's depth,
  // then its camera-space ones over the meshes.
  // A nested canvas that sorts on its own is drawn where its root canvas is.
  for (Canvas* canvas : canvases)
    if (canvas->RootCanvas()->GetRenderMode() == RenderMode::WorldSpace &&
        LayerVisible(camera.CullingMask(), canvas->Node()->Layer()))
      DrawCanvas(*canvas, viewProjection, r, true);
  // Camera-space canvases belong to one camera and ignore its culling mask; without a depth test
  // they cover whatever has been drawn.
  for (Canvas* canvas : canvases) {
    const Canvas* root = canvas->RootCanvas();
    if (root->GetRenderMode() == RenderMode::ScreenSpaceCamera && root->WorldCamera() == &camera)
      DrawCanvas(*canvas, viewProjection, r, false);
  }
}

void FrameRenderer::DrawCanvas(const Canvas& canvas, const glm::mat4& viewProjection,
                               const Rect& viewport, bool depthTest) {
  Impl& im = *impl_;
  Impl::CanvasList& c = im.canvasLists[&canvas];
  // A different id means that a new canvas lives at an old address, or that the entry is fresh.
  // Either way it starts empty, and its ~0 build mark makes the list build below.
  if (c.canvasId != canvas.InstanceId()) {
    Impl::Release(c.gpu);
    c = Impl::CanvasList{};
    c.canvasId = canvas.InstanceId();
  }
  // Read before the build: a change the build itself makes (a glyph atlas grown) rebuilds the
  // list once more next time.
  const std::uint64_t ui = SceneChanges::UiCount();
  // A canvas seen by two cameras is built and uploaded for the first one; the second draws the
  // same buffers with its own matrix.
  if (c.builtAt != ui) {
    im.batcher.Build(canvas, c.list);
    c.builtAt = ui;
    c.uploaded = false;
  }
  // Keeps the entry through this frame's sweep.
  c.drawnInFrame = framesDrawn_;
  stats_.uiGraphics += c.list.graphics;
  const int before = stats_.drawCalls;
  DrawList(c.list, &c.gpu, !c.uploaded,
           viewProjection * canvas.GetTransform()->LocalToWorldMatrix(), viewport, depthTest);
  c.uploaded = true;
  stats_.uiDrawCalls += stats_.drawCalls - before;
}

void FrameRenderer::DrawParticles(const Camera& camera, const glm::mat4& viewProjection,
                                  const Rect& viewport) {
  Impl& im = *impl_;
  UiDrawList& list = im.particleList;
  list.Clear();
  const Transform* ct = camera.GetTransform();
  // Quads are spanned by the camera's own axes, so that they face it however it turns. This is
  // also why the list is made anew for each camera.
  const glm::vec3 right = ct->Right(), up = ct->Up();
  for (const ParticleSystem* system : ParticleSystem::LiveSystems()) {
    if (system->Particles().empty() ||
        !LayerVisible(camera.CullingMask(), system->Node()->Layer()) ||
        !ParticleSystemRenderer::DrawsItself(*system))
      continue;
    // One command per system (each may have its own texture), and another before 16-bit
    // indices run out.
    const std::shared_ptr<Texture> texture =
        system->ParticleTexture() ? system->ParticleTexture() : im.particleTexture;
    for (const ParticleSystem::Particle& p : system->Particles()) {
      // A new command starts at a change of texture or when four more vertices would pass the
      // limit. Neighbouring systems with the same texture therefore share a command.
      if (list.commands.empty() || list.commands.back().texture != texture ||
          list.vertices.size() + 4 - list.commands.back().baseVertex >
              UiDrawList::kMaxVerticesPerCommand) {
        UiDrawCommand cmd;
        cmd.texture = texture;
        cmd.firstIndex = list.indices.size();
        cmd.baseVertex = list.vertices.size();
        list.commands.push_back(std::move(cmd));
      }
      UiDrawCommand& cmd = list.commands.back();
      const float half = system->SizeOf(p) * 0.5f;
      const glm::vec3 r = right * half, u = up * half;
      const glm::u8vec4 colour = ToVertexColor(system->ColorOf(p));
      // Counted from the command's first vertex, not the list's, so that it fits 16 bits. The
      // second particle of a command has base 4 and the indices 4, 5, 6, 6, 7, 4.
      const auto base = static_cast<std::uint16_t>(list.vertices.size() - cmd.baseVertex);
      list.vertices.push_back({p.position - r - u, {0, 0}, colour});
      list.vertices.push_back({p.position - r + u, {0, 1}, colour});
      list.vertices.push_back({p.position + r + u, {1, 1}, colour});
      list.vertices.push_back({p.position + r - u, {1, 0}, colour});
      for (std::uint16_t i : {0, 1, 2, 2, 3, 0}) list.indices.push_back(base + i);
      cmd.indexCount += 6;
    }
  }
  if (list.indices.empty()) return;
  stats_.particles += static_cast<int>(list.vertices.size() / 4);
  // Uploaded each time, since the list was just rebuilt. The depth test hides particles behind
  // opaque meshes, but they do not write depth and are drawn in list order.
  DrawList(list, &im.particleBuffers, true, viewProjection, viewport, true);
}

void FrameRenderer::DrawList(const UiDrawList& list, GpuList* gpu, bool upload,
                             const glm::mat4& mvp, const Rect& viewport, bool depthTest) {
  Impl& im = *impl_;
  if (list.commands.empty() || list.indices.empty()) return;
  if (!gpu->vao) {
    glGenVertexArrays(1, &gpu->vao);
    glGenBuffers(1, &gpu->vbo);
    glGenBuffers(1, &gpu->ebo);
    // The vertex array remembers the attribute layout and the element buffer, so this setup is
    // needed once for each set of buffers.
    glBindVertexArray(gpu->vao);
    glBindBuffer(GL_ARRAY_BUFFER, gpu->vbo);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, gpu->ebo);
    const GLsizei stride = sizeof(UiDrawVertex);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, stride,
                          reinterpret_cast<const void*>(offsetof(UiDrawVertex, position)));
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, stride,
                          reinterpret_cast<const void*>(offsetof(UiDrawVertex, uv)));
    glEnableVertexAttribArray(2);
    // Normalised: a byte of 255 reaches the shader as 1.0.
    glVertexAttribPointer(2, 4, GL_UNSIGNED_BYTE, GL_TRUE, stride,
                          reinterpret_cast<const void*>(offsetof(UiDrawVertex, color)));
    // New buffers are empty, even if the caller believes its list was uploaded.
    upload = true;
  }
  glBindVertexArray(gpu->vao);
  if (upload) {
    // Unlike the element buffer, the vertex buffer's binding is not restored with the vertex
    // array, so it is bound again before filling.
    glBindBuffer(GL_ARRAY_BUFFER, gpu->vbo);
    FillBuffer(GL_ARRAY_BUFFER, gpu->vertexBytes,
               static_cast<GLsizeiptr>(list.vertices.size() * sizeof(UiDrawVertex)),
               list.vertices.data());
    FillBuffer(GL_ELEMENT_ARRAY_BUFFER, gpu->indexBytes,
               static_cast<GLsizeiptr>(list.indices.size() * sizeof(std::uint16_t)),
               list.indices.data());
  }

  // The plain program draws; the mask program (which drops the shape's transparent texels)
  // writes the stencil.
  const UiProgram* bound = nullptr;
  // Binds a program only when the kind of command changes. Uniforms stay with their program, so
  // the matrix is sent again at each switch, and a new list starts with none bound.
  auto use = [&](const UiProgram& p) {
    if (bound == &p) return;
    p.program.Use();
    glUniformMatrix4fv(p.mvp, 1, GL_FALSE, glm::value_ptr(mvp));
    glUniform1i(p.mainTex, 0);
    bound = &p;
  };
  glActiveTexture(GL_TEXTURE0);
  glEnable(GL_BLEND);
  glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
  glDepthMask(GL_FALSE);
  if (depthTest)
    glEnable(GL_DEPTH_TEST);
  else
    glDisable(GL_DEPTH_TEST);
  glEnable(GL_SCISSOR_TEST);
  const int vx = static_cast<int>(viewport.x), vy = static_cast<int>(viewport.y);
  const int vw = static_cast<int>(viewport.width), vh = static_cast<int>(viewport.height);
  if (list.usesStencil) {
    // Limits the stencil clear to this viewport. The write mask below must be full, because
    // glClear honours it too.
    glScissor(vx, vy, vw, vh);
    glStencilMask(0xFF);
    glClearStencil(0);
    glClear(GL_STENCIL_BUFFER_BIT);
  }
  // A clip rectangle in the canvas's space, as a scissor box in the target's pixels.
  auto scissor = [&](const std::optional<Rect>& clip) {
    if (!clip) {
      glScissor(vx, vy, vw, vh);
      return;
    }
    glm::vec2 mn(std::numeric_limits<float>::max()), mx(std::numeric_limits<float>::lowest());
    for (const glm::vec2& c : {clip->Min(), glm::vec2(clip->xMin(), clip->yMax()), clip->Max(),
                               glm::vec2(clip->xMax(), clip->yMin())}) {
      const glm::vec4 q = mvp * glm::vec4(c, 0.0f, 1.0f);
      // A corner at or behind the eye has no place on the screen, so clipping falls back to the
      // whole viewport.
      if (q.w <= 0.0f) {
        glScissor(vx, vy, vw, vh);
        return;
      }
      const glm::vec2 ndc = glm::vec2(q) / q.w;
      // From -1..1 to pixels: with a viewport at x = 100 and 200 wide, 0.5 lands at 100 + 0.75 *
      // 200 = 250. A turned canvas is clipped to the box around its four corners.
      const glm::vec2 px = glm::vec2(viewport.x, viewport.y) +
                           (ndc * 0.5f + 0.5f) * glm::vec2(viewport.width, viewport.height);
      mn = glm::min(mn, px);
      mx = glm::max(mx, px);
    }
    const int x0 = std::max(vx, static_cast<int>(std::lround(mn.x)));
    const int y0 = std::max(vy, static_cast<int>(std::lround(mn.y)));
    const int x1 = std::min(vx + vw, static_cast<int>(std::lround(mx.x)));
    const int y1 = std::min(vy + vh, static_cast<int>(std::lround(mx.y)));
    // A clip wholly outside the viewport would give a negative size, which GL rejects; 0 draws
    // nothing.
    glScissor(x0, y0, std::max(0, x1 - x0), std::max(0, y1 - y0));
  };
  for (const UiDrawCommand& cmd : list.commands) {
    if (cmd.indexCount == 0 && cmd.kind == UiDrawCommand::Kind::Draw) continue;
    scissor(cmd.clip);
    switch (cmd.kind) {
      case UiDrawCommand::Kind::Draw:
        if (cmd.stencil > 0) {
          glEnable(GL_STENCIL_TEST);
          // Draws only where the stencil holds exactly this number, that is, inside the masks
          // counted there.
          glStencilFunc(GL_EQUAL, cmd.stencil, 0xFF);
          glStencilOp(GL_KEEP, GL_KEEP, GL_KEEP);
        } else {
          glDisable(GL_STENCIL_TEST);
        }
        glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
        use(im.ui);
        break;
      case UiDrawCommand::Kind::StencilPush:
      case UiDrawCommand::Kind::StencilPop: {
        glEnable(GL_STENCIL_TEST);
        glStencilMask(0xFF);
        glStencilFunc(GL_EQUAL, cmd.stencil, 0xFF);
        const bool push = cmd.kind == UiDrawCommand::Kind::StencilPush;
        // Changes the count only where it equals the command's number. A push with 0 raises the
        // shape's pixels to 1, a nested push with 1 raises its part to 2, and a pop with 2 brings
        // that part back to 1.
        glStencilOp(GL_KEEP, GL_KEEP, push ? GL_INCR : GL_DECR);
        const GLboolean write = cmd.colorWrite ? GL_TRUE : GL_FALSE;
        // With colour writes off, the mask shapes what follows without being seen itself.
        glColorMask(write, write, write, write);
        use(im.uiMask);
        break;
      }
    }
    if (cmd.indexCount == 0) continue;
    glBindTexture(GL_TEXTURE_2D, im.TextureFor(cmd.texture));
    glBindVertexArray(gpu->vao);
    // The base vertex is added after the 16-bit index is read, so a list may hold more vertices
    // than 16 bits can count. The offset into the index buffer is in bytes.
    glDrawElementsBaseVertex(GL_TRIANGLES, static_cast<GLsizei>(cmd.indexCount), GL_UNSIGNED_SHORT,
                             reinterpret_cast<const void*>(cmd.firstIndex * sizeof(std::uint16_t)),
                             static_cast<GLint>(cmd.baseVertex));
    ++stats_.drawCalls;
  }
  // A hidden mask may have left colour writes off, which would block later draws and colour
  // clears.
  glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
  glDisable(GL_STENCIL_TEST);
  glBindVertexArray(0);
  glDepthMask(GL_TRUE);
  glDisable(GL_BLEND);
  glDisable(GL_DEPTH_TEST);
  glViewport(vx, vy, vw, vh);
}

void FrameRenderer::DrawCameraWithEffects(const Camera& camera,
                                          const std::vector<Canvas*>& canvases,
                                          const std::vector<ImageEffect*>& effects) {
  Impl& im = *impl_;
  const Rect r = camera.PixelRect();
  const int w = static_cast<int>(r.width), h = static_cast<int>(r.height);
  if (w <= 0 || h <= 0) return;
  // The camera draws into a temporary image; each effect turns its source into the next one's,
  // the last writing the camera's own target.
  std::shared_ptr<RenderTexture> source = RenderTexture::GetTemporary(w, h, 24);
  // The nested call gets source as its target, so it draws the scene plainly instead of coming
  // back here.
  DrawCamera(camera, canvases, source);
  const Rect before = im.screenViewport;
  im.screenViewport = r;
  im.inEffects = true;
  for (std::size_t i = 0; i < effects.size(); ++i) {
    const bool last = i + 1 == effects.size();
    // With two effects, the first reads the scene and writes a temporary, then the second reads
    // that and writes the camera's target. A null target means the screen, where Blit uses the
    // viewport saved above.
    std::shared_ptr<RenderTexture> destination =
        last ? camera.TargetTexture() : RenderTexture::GetTemporary(w, h, 0);
    effects[i]->OnRenderImage(source, destination);
    // Given back once its effect has read it, so that a later effect may reuse the image.
    RenderTexture::ReleaseTemporary(source);
    source = last ? nullptr : std::move(destination);
  }
  im.inEffects = false;
  im.screenViewport = before;
}

void FrameRenderer::Blit(const std::shared_ptr<RenderTexture>& source,
                         const std::shared_ptr<RenderTexture>& destination,
                         const Material* material) {
  BlitMultiTap(source, destination, material, {});
}

void FrameRenderer::BlitMultiTap(const std::shared_ptr<RenderTexture>& source,
                                 const std::shared_ptr<RenderTexture>& destination,
                                 const Material& material, std::span<const glm::vec2> offsets) {
  BlitMultiTap(source, destination, &material, offsets);
}

void FrameRenderer::BlitMultiTap(const std::shared_ptr<RenderTexture>& source,
                                 const std::shared_ptr<RenderTexture>& destination,
                                 const Material* material, std::span<const glm::vec2> offsets) {
  Impl& im = *impl_;
  if (!source) return;
  // Reading and writing one target at once (a blur in place) goes through a copy.
  if (destination == source) {
    const std::shared_ptr<RenderTexture> copy =
        RenderTexture::GetTemporary(source->Width(), source->Height(), 0, source->Format());
    // The copy keeps the source's format, so float values are not cut to 8 bits. Both inner calls
    // have two different targets, so this goes one level deep.
    BlitMultiTap(source, copy, nullptr, {});
    BlitMultiTap(copy, destination, material, offsets);
    RenderTexture::ReleaseTemporary(copy);
    return;
  }
  const GLuint previous = im.current;
  GLuint velocity = 0;
  if (material)
    if (const std::shared_ptr<Texture> v = material->GetTexture("_VelocityBuffer"))
      velocity = im.TextureFor(v);
  // The source's texture (made before the destination is bound: making one binds its buffer).
  glActiveTexture(GL_TEXTURE0);
  const GLuint texture = im.TextureFor(source);
  Rect viewport = im.inEffects
                      ? im.screenViewport
                      : Rect(0, 0, static_cast<float>(im.width), static_cast<float>(im.height));
  // No destination means the screen's buffer, even when the blit is made while another target is
  // being drawn.
  im.current = im.framebuffer;
  if (destination) {
    im.current = im.TargetFor(destination).framebuffer;
    viewport = Rect(0, 0, static_cast<float>(destination->Width()),
                    static_cast<float>(destination->Height()));
  }
  glBindFramebuffer(GL_FRAMEBUFFER, im.current);
  glViewport(static_cast<int>(viewport.x), static_cast<int>(viewport.y),
             static_cast<int>(viewport.width), static_cast<int>(viewport.height));
  // Bound after the destination, since making a new target binds that target's texture in its
  // place.
  glBindTexture(GL_TEXTURE_2D, texture);
  im.blit.Draw(material, glm::vec2(1.0f / source->Width(), 1.0f / source->Height()), offsets,
               velocity);
  ++stats_.drawCalls;
  // A blit can come in the middle of another pass, which goes on drawing into its own frame
  // buffer.
  im.current = previous;
  glBindFramebuffer(GL_FRAMEBUFFER, im.current);
}

void FrameRenderer::RunCommandBuffers(const Camera& camera,
                                      std::initializer_list<CameraEvent> events,
                                      const Rect& viewport) {
  Impl& im = *impl_;
  // Names last for this one call: the events passed together share them, and a name taken in an
  // earlier call is not found here.
  std::vector<std::pair<std::string, std::shared_ptr<RenderTexture>>> named;
  auto find = [&](const std::string& name) -> std::shared_ptr<RenderTexture> {
    // Searched from the newest, so a name taken twice means the later temporary.
    for (auto it = named.rbegin(); it != named.rend(); ++it)
      if (it->first == name) return it->second;
    return nullptr;
  };
  const int vx = static_cast<int>(viewport.x), vy = static_cast<int>(viewport.y);
  const int vw = static_cast<int>(viewport.width), vh = static_cast<int>(viewport.height);
  for (CameraEvent event : events)
    for (const std::shared_ptr<CommandBuffer>& buffer : camera.GetCommandBuffers(event))
      for (const CommandBuffer::Command& c : buffer->Commands()) switch (c.kind) {
          case CommandBuffer::Command::Kind::GetTemporary: {
            // A negative size stands for the camera's viewport: -1 by -1 on an 800 by 600 view
            // takes an image of that size.
            auto t = RenderTexture::GetTemporary(c.width < 0 ? vw : c.width,
                                                 c.height < 0 ? vh : c.height, c.depthBits);
            t->SetFilterMode(c.bilinear ? FilterMode::Bilinear : FilterMode::Point);
            named.emplace_back(c.name, t);
            im.commandTemporaries.push_back(t);
            break;
          }
          case CommandBuffer::Command::Kind::Blit: {
            // The camera's picture so far, copied as it is (materials are not applied here).
            const std::shared_ptr<RenderTexture> t = find(c.name);
            if (!t) break;
            const GLuint target = im.TargetFor(t).framebuffer;
            // The scissor box also clips the copy, and it is placed for the camera's viewport
            // rather than for this image.
            glDisable(GL_SCISSOR_TEST);
            glBindFramebuffer(GL_READ_FRAMEBUFFER, im.current);
            glBindFramebuffer(GL_DRAW_FRAMEBUFFER, target);
            // Copies the viewport's part onto the whole image, scaled if the sizes differ. Only
            // colour is copied.
            glBlitFramebuffer(vx, vy, vx + vw, vy + vh, 0, 0, t->Width(), t->Height(),
                              GL_COLOR_BUFFER_BIT, GL_LINEAR);
            // Sets the read and the draw binding together again.
            glBindFramebuffer(GL_FRAMEBUFFER, im.current);
            glEnable(GL_SCISSOR_TEST);
            break;
          }
          case CommandBuffer::Command::Kind::SetGlobalTexture:
            // An unknown temporary publishes null, which a refraction then draws as white.
            Shader::SetGlobalTexture(c.name, find(c.target));
            break;
          case CommandBuffer::Command::Kind::ReleaseTemporary:
            std::erase_if(named, [&](const auto& e) { return e.first == c.name; });
            break;
        }
  // Set even when no command ran, so that the draws after each event have this camera's viewport.
  glViewport(vx, vy, vw, vh);
}

void FrameRenderer::RenderCamera(Camera& camera) {
  Impl& im = *impl_;
  const GLuint previous = im.current;
  // No canvases are passed, so a camera rendered on request shows meshes and particles but no UI.
  DrawCamera(camera, {});
  // The call may come while another camera is being drawn, which then goes on in its own frame
  // buffer.
  im.current = previous;
  glBindFramebuffer(GL_FRAMEBUFFER, im.current);
}

void FrameRenderer::ReadBack() {
  Impl& im = *impl_;
  if (!im.framebuffer || im.width <= 0 || im.height <= 0) return;
  std::vector<std::uint8_t> pixels(static_cast<std::size_t>(im.width) * im.height * 4);
  glBindFramebuffer(GL_READ_FRAMEBUFFER, im.framebuffer);
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  // Waits until the GPU has finished the picture, so the pixels include all drawing queued before.
  glReadPixels(0, 0, im.width, im.height, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
  // Rows come bottom to top, as the frame buffer keeps them.
  FrameBuffer::Set(im.width, im.height, std::move(pixels));
}

}  // namespace engine
