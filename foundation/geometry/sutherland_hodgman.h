// Clipping of a mesh's triangles against an axis-aligned rectangle (Sutherland-Hodgman). Each
// triangle is clipped on its own, except that a run of consecutive triangles forming a convex fan
// (a, b, c), (a, c, d), ... (a quad's two triangles) is clipped as the one polygon a, b, c, d, ...;
// separate triangles never join. A polygon is clipped against the sides Left, Right, Top and
// Bottom in turn. A crossing point carries the attributes (texture coordinate, colour) of the
// point it leads to; they are not interpolated.
#pragma once

#include <memory>
#include <vector>

#include <glm/glm.hpp>

#include "engine/render/geometry.h"
#include "engine/render/renderer.h"

namespace Quarn {

class SutherlandHodgman {
 public:
  enum class Side { Left = 0, Right = 1, Top = 2, Bottom = 3 };

  static bool IsPointInside(glm::vec2 point, const engine::Rect& rect, Side side);
  static glm::vec2 ComputeIntersection(glm::vec2 p, glm::vec2 q, const engine::Rect& rect,
                                       Side side);

  // The clipped polygons' points (z = 0), one polygon after the other, with their carried texture
  // coordinates and colours, and a triangle fan over each polygon in outTriangles (a polygon
  // with fewer than three points left adds none). Throws ArgumentException when the index count
  // is not a multiple of three or an index names a vertex, texture coordinate or colour that is
  // not there.
  static void ClipTriangles(const engine::Rect& rect, const std::vector<glm::vec3>& vertices,
                            const std::vector<int>& triangles, const std::vector<glm::vec2>& uvs,
                            const std::vector<glm::vec4>& colors,
                            std::vector<glm::vec3>& outVertices, std::vector<int>& outTriangles,
                            std::vector<glm::vec2>& outUVs, std::vector<glm::vec4>& outColors);

  // A new mesh from ClipTriangles over the mesh's vertices, triangles, texture coordinates and
  // colours.
  static std::shared_ptr<engine::Mesh> ClipMesh(const engine::Rect& rect, const engine::Mesh& mesh);
};

}  // namespace Quarn
