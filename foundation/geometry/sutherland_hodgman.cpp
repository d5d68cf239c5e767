/*
 * Clips a triangle list, with texture coordinates and colours, against an axis-aligned rectangle.
 * ClipTriangles checks the indices, merges consecutive triangles of one fan into a convex polygon,
 * passes it through ClipPolygon one side at a time and fans the result out again. IsPointInside
 * and ComputeIntersection classify the points and cut the edges. ClipMesh wraps this for a whole
 * mesh and returns a new one. The work is done in x and y alone: input z is dropped and output z
 * is 0.
 */
#include "foundation/geometry/sutherland_hodgman.h"

#include <cmath>
#include <cstddef>
#include <string>

#include "engine/runtime/exceptions.h"

namespace Quarn {

namespace {

struct Point {
  glm::vec2 position;
  glm::vec2 uv;
  glm::vec4 color;
};

}  // namespace

bool SutherlandHodgman::IsPointInside(glm::vec2 point, const engine::Rect& rect, Side side) {
  switch (side) {
    case Side::Left:
      return point.x >= rect.xMin();
    case Side::Right:
      return point.x <= rect.xMax();
    case Side::Top:
      return point.y <= rect.yMax();
    case Side::Bottom:
      return point.y >= rect.yMin();
  }
  return false;
}

// Treats the segment as y = m * x + b. From (0, 0) to (2, 4), m is 2 and b is 0, so a top edge at
// y = 3 is met at x = 1.5. Left and Right need ends that differ in x, which holds in ClipPolygon
// because one end is inside that side and the other outside.
glm::vec2 SutherlandHodgman::ComputeIntersection(glm::vec2 p, glm::vec2 q, const engine::Rect& rect,
                                                 Side side) {
  const float m = (q.y - p.y) / (q.x - p.x);
  const float b = p.y - p.x * m;
  switch (side) {
    case Side::Left:
      return {rect.xMin(), b + m * rect.xMin()};
    case Side::Right:
      return {rect.xMax(), b + m * rect.xMax()};
    case Side::Top:
    case Side::Bottom: {
      const float y = side == Side::Top ? rect.yMax() : rect.yMin();
      // A vertical segment keeps its x.
      const float x = std::isinf(m) || std::isnan(m) ? p.x : (y - b) / m;
      return {x, y};
    }
  }
  return {0.0f, 0.0f};
}

namespace {

// Positive for a counter-clockwise turn with y up, zero for points in line: (0, 0), (1, 0), (1, 1)
// gives 1.
float Cross(glm::vec2 o, glm::vec2 a, glm::vec2 b) {
  return (a.x - o.x) * (b.y - o.y) - (a.y - o.y) * (b.x - o.x);
}

// Whether the closed polygon turns the same way (or not at all) at every corner.
bool IsConvex(const std::vector<Point>& polygon) {
  bool positive = false;
  bool negative = false;
  const std::size_t n = polygon.size();
  for (std::size_t i = 0; i < n; ++i) {
    const float turn =
        Cross(polygon[i].position, polygon[(i + 1) % n].position, polygon[(i + 2) % n].position);
    positive = positive || turn > 0.0f;
    negative = negative || turn < 0.0f;
  }
  return !(positive && negative);
}

std::vector<Point> ClipPolygon(std::vector<Point> polygon, const engine::Rect& rect) {
  using Side = SutherlandHodgman::Side;
  for (Side side : {Side::Left, Side::Right, Side::Top, Side::Bottom}) {
    if (polygon.empty()) break;  // clipped away entirely
    std::vector<Point> output;
    // Starting from the last point makes the closing edge the first one handled. s points into
    // polygon, which must therefore stay unchanged until the loop over its points ends.
    const Point* s = &polygon.back();
    for (const Point& e : polygon) {
      const bool eInside = SutherlandHodgman::IsPointInside(e.position, rect, side);
      const bool sInside = SutherlandHodgman::IsPointInside(s->position, rect, side);
      if (eInside) {
        if (!sInside)
          output.push_back(
              {SutherlandHodgman::ComputeIntersection(s->position, e.position, rect, side), e.uv,
               e.color});
        output.push_back(e);
      } else if (sInside) {
        output.push_back(
            {SutherlandHodgman::ComputeIntersection(s->position, e.position, rect, side), e.uv,
             e.color});
      }
      s = &e;
    }
    polygon = std::move(output);
  }
  return polygon;
}

}  // namespace

void SutherlandHodgman::ClipTriangles(
    const engine::Rect& rect, const std::vector<glm::vec3>& vertices,
    const std::vector<int>& triangles, const std::vector<glm::vec2>& uvs,
    const std::vector<glm::vec4>& colors, std::vector<glm::vec3>& outVertices,
    std::vector<int>& outTriangles, std::vector<glm::vec2>& outUVs,
    std::vector<glm::vec4>& outColors) {
  if (triangles.size() % 3 != 0)
    throw engine::ArgumentException("the triangle list has " + std::to_string(triangles.size()) +
                                    " indices, not a multiple of three");
  const auto corner = [&](int index) -> Point {
    const auto i = static_cast<std::size_t>(index);
    // uvs and colors must cover each referenced vertex, so a mesh that has triangles but no
    // colours throws here.
    if (index < 0 || i >= vertices.size() || i >= uvs.size() || i >= colors.size()) {
      throw engine::ArgumentException("triangle index " + std::to_string(index) +
                                      " has no vertex, texture coordinate or colour");
    }
    return {glm::vec2(vertices[i]), uvs[i], colors[i]};
  };

  // Clearing comes before the indices are checked, so a bad index throws with the outputs emptied
  // or partly filled. The outputs must not be the input vectors themselves.
  outVertices.clear();
  outUVs.clear();
  outColors.clear();
  outTriangles.clear();
  std::size_t t = 0;
  while (t < triangles.size()) {
    // One triangle, extended by the following triangles that continue its fan while it stays
    // convex.
    std::vector<Point> polygon{corner(triangles[t]), corner(triangles[t + 1]),
                               corner(triangles[t + 2])};
    const int apex = triangles[t];
    int last = triangles[t + 2];
    t += 3;
    // A triangle continues the fan when it starts at the same apex index and then repeats the
    // previous last index: 0, 1, 2 followed by 0, 2, 3 becomes the polygon 0, 1, 2, 3.
    while (t < triangles.size() && triangles[t] == apex && triangles[t + 1] == last) {
      polygon.push_back(corner(triangles[t + 2]));
      // On a rejected corner t is not advanced, so that triangle starts the next polygon.
      if (!IsConvex(polygon)) {
        polygon.pop_back();
        break;
      }
      last = triangles[t + 2];
      t += 3;
    }

    const std::vector<Point> clipped = ClipPolygon(std::move(polygon), rect);
    const int first = static_cast<int>(outVertices.size());
    for (const Point& p : clipped) {
      outVertices.emplace_back(p.position, 0.0f);
      outUVs.push_back(p.uv);
      outColors.push_back(p.color);
    }
    // A fan from the first point: the clipped polygon of a convex input is convex.
    for (std::size_t i = 1; i + 1 < clipped.size(); ++i) {
      // Four clipped points give (0, 1, 2) and (0, 2, 3), each shifted by first, the count of
      // vertices written before this polygon. Fewer than three points give no triangle.
      outTriangles.push_back(first);
      outTriangles.push_back(first + static_cast<int>(i));
      outTriangles.push_back(first + static_cast<int>(i + 1));
    }
  }
}

std::shared_ptr<engine::Mesh> SutherlandHodgman::ClipMesh(const engine::Rect& rect,
                                                          const engine::Mesh& mesh) {
  std::vector<glm::vec3> vertices;
  std::vector<int> triangles;
  std::vector<glm::vec2> uvs;
  std::vector<glm::vec4> colors;
  ClipTriangles(rect, mesh.Vertices(), mesh.Triangles(), mesh.UV(), mesh.Colors(), vertices,
                triangles, uvs, colors);
  auto clipped = std::make_shared<engine::Mesh>();
  // The local buffers are not used again, so they are moved into the setters.
  clipped->SetVertices(std::move(vertices));
  clipped->SetTriangles(std::move(triangles));
  clipped->SetUV(std::move(uvs));
  clipped->SetColors(std::move(colors));
  return clipped;
}

}  // namespace Quarn
