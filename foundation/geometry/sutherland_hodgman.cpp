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

void SutherlandHodgman::ClipTriangles(
    const engine::Rect& rect, const std::vector<glm::vec3>& vertices,
    const std::vector<int>& triangles, const std::vector<glm::vec2>& uvs,
    const std::vector<glm::vec4>& colors, std::vector<glm::vec3>& outVertices,
    std::vector<int>& outTriangles, std::vector<glm::vec2>& outUVs,
    std::vector<glm::vec4>& outColors) {
  std::vector<Point> polygon;
  polygon.reserve(triangles.size());
  for (int index : triangles) {
    const auto i = static_cast<std::size_t>(index);
    if (index < 0 || i >= vertices.size() || i >= uvs.size() || i >= colors.size()) {
      throw engine::ArgumentException("triangle index " + std::to_string(index) +
                                      " has no vertex, texture coordinate or colour");
    }
    polygon.push_back({glm::vec2(vertices[i]), uvs[i], colors[i]});
  }

  for (Side side : {Side::Left, Side::Right, Side::Top, Side::Bottom}) {
    if (polygon.empty()) break;  // clipped away entirely
    std::vector<Point> output;
    const Point* s = &polygon.back();
    for (const Point& e : polygon) {
      const bool eInside = IsPointInside(e.position, rect, side);
      const bool sInside = IsPointInside(s->position, rect, side);
      if (eInside) {
        if (!sInside)
          output.push_back(
              {ComputeIntersection(s->position, e.position, rect, side), e.uv, e.color});
        output.push_back(e);
      } else if (sInside) {
        output.push_back({ComputeIntersection(s->position, e.position, rect, side), e.uv, e.color});
      }
      s = &e;
    }
    polygon = std::move(output);
  }

  outVertices.clear();
  outUVs.clear();
  outColors.clear();
  outTriangles.clear();
  for (const Point& p : polygon) {
    outVertices.emplace_back(p.position, 0.0f);
    outUVs.push_back(p.uv);
    outColors.push_back(p.color);
  }
  // A fan from the first point: the clipped polygon of a convex input is convex.
  for (std::size_t i = 1; i + 1 < polygon.size(); ++i) {
    outTriangles.push_back(0);
    outTriangles.push_back(static_cast<int>(i));
    outTriangles.push_back(static_cast<int>(i + 1));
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
  clipped->SetVertices(std::move(vertices));
  clipped->SetTriangles(std::move(triangles));
  clipped->SetUV(std::move(uvs));
  clipped->SetColors(std::move(colors));
  return clipped;
}

}  // namespace Quarn
