// Turns a canvas's graphics into few draw calls. The graphics are taken in drawing order (the
// hierarchy depth first; nested canvases that sort on their own are left to their own list),
// their meshes brought into the canvas's space, and then regrouped: a graphic may move ahead
// of earlier ones it does not overlap, so graphics of one texture, material and clip rectangle
// share a draw call even when others come between them in the hierarchy. Overlapping graphics
// keep their order. A stencil mask (`Mask`) ends a group: its graphic writes the stencil, the
// graphics below it test it, and it is taken out again after them. Rect masks clip by the
// scissor rectangle and cull the graphics wholly outside. GL-free, so it is tested without a
// context.
//
// The list is compact: 24-byte vertices (position, texture coordinates, 8-bit colour) and 16-bit
// indices counted from each command's base vertex (a command starts a new base before its
// vertices would pass 65,536).
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "engine/render/geometry.h"
#include "engine/render/texture.h"

namespace engine {

class Canvas;
class Graphic;

struct UiDrawVertex {
  glm::vec3 position{0.0f};  // in the canvas's space
  glm::vec2 uv{0.0f};
  glm::u8vec4 color{255};  // RGBA, 0 to 255
};

// A colour of 0 to 1 as the vertex keeps it (rounded to the nearest step).
glm::u8vec4 ToVertexColor(const glm::vec4& color);

struct UiDrawCommand {
  enum class Kind {
    Draw,         // draw where the stencil equals `stencil`
    StencilPush,  // where the stencil equals `stencil`, add one (drawn in colour when shown)
    StencilPop,   // where the stencil equals `stencil`, take one away (never in colour)
  };
  Kind kind = Kind::Draw;
  std::shared_ptr<Texture> texture;  // null: white
  std::string material;
  std::optional<Rect> clip;  // in the canvas's space
  int stencil = 0;
  bool colorWrite = true;
  std::size_t firstIndex = 0, indexCount = 0;
  std::size_t baseVertex = 0;  // the vertex that index 0 of this command names
};

struct UiDrawList {
  static constexpr std::size_t kMaxVerticesPerCommand = 65536;
  std::vector<UiDrawVertex> vertices;
  std::vector<std::uint16_t> indices;
  std::vector<UiDrawCommand> commands;
  int graphics = 0;  // graphics drawn (culled and empty ones not counted)
  bool usesStencil = false;
  void Clear();
};

class UiBatcher {
 public:
  // The canvases drawn on their own (root canvases, and nested ones that override sorting),
  // live, in sorting order (stable on the order they went live).
  static std::vector<Canvas*> DrawnCanvases();
  // Fills `out` with the draw list of `canvas` (its space is its node's local space).
  void Build(const Canvas& canvas, UiDrawList& out);

 private:
  struct Element {
    int key = 0;
    glm::vec2 min{0.0f}, max{0.0f};
    std::size_t firstVertex = 0, vertexCount = 0;
    std::size_t firstIndex = 0, indexCount = 0;
    int depth = 0;
    std::size_t order = 0;
  };
  struct Key {
    const Texture* texture;
    std::string material;
    std::optional<Rect> clip;
    int stencil;
  };
  void Walk(const class SceneNode& node, const glm::mat4& toCanvas, std::optional<Rect> clip,
            int stencil, bool isStart, UiDrawList& out);
  // Appends `g`'s mesh to the scratch buffers; false when nothing of it is drawn (empty,
  // outside the clip, wholly transparent unless `keepInvisible`, or with bad indices).
  bool AddMesh(Graphic& g, const glm::mat4& toCanvas, const std::optional<Rect>& clip,
               bool keepInvisible, glm::vec2& min, glm::vec2& max);
  void AddElement(Graphic& g, const glm::mat4& toCanvas, const std::optional<Rect>& clip,
                  int stencil, UiDrawList& out);
  int KeyOf(Graphic& g, const std::optional<Rect>& clip, int stencil);
  // Orders the pending elements and turns them into draw commands.
  void Flush(UiDrawList& out);
  void Emit(UiDrawCommand::Kind kind, Graphic& g, const glm::mat4& toCanvas, int stencil,
            bool colorWrite, UiDrawList& out);

  std::vector<Key> keys_;
  std::vector<std::shared_ptr<Texture>> keyTextures_;
  std::vector<Element> pending_;
  std::vector<UiDrawVertex> scratchVertices_;
  std::vector<std::uint32_t> scratchIndices_;  // relative to each element's first vertex
  std::vector<std::vector<std::size_t>> grid_;
  std::vector<Graphic*> nodeGraphics_;
  std::vector<std::size_t> sorted_;  // Flush's order of the pending elements
  int lastKey_ = -1;                 // the key of the last draw command of the current group
};

}  // namespace engine
