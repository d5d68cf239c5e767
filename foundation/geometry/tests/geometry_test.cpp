/*
 * Checks the line clipper, the polygon clipper and the 2x2 matrix against results worked out by
 * hand, and the polygon clipper also against 500 generated convex polygons. The polygon cases go
 * through Clip or ClipIndexed, which make up texture coordinates and colours for the corners and
 * gather the four output lists in one Clipped. Results are then compared point by point or by
 * area, where PolygonArea reads a list as one outline and TrianglesArea adds up the indexed
 * triangles.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <random>
#include <vector>

#include "foundation/geometry/cohen_sutherland.h"
#include "foundation/geometry/matrix2x2.h"
#include "foundation/geometry/sutherland_hodgman.h"

namespace Quarn {
namespace {

// Wider than it is high, so a clipper that mixed up the two axes would fail.
const engine::Rect kBox = engine::Rect::MinMaxRect(0, 0, 10, 5);

TEST(CohenSutherland, OutCodes) {
  // The point is beyond two sides at once, so both bits must be set.
  EXPECT_EQ(CohenSutherland::ComputeOutCode(kBox, -1, 6),
            CohenSutherland::LEFT | CohenSutherland::TOP);
  EXPECT_EQ(CohenSutherland::ComputeOutCode(kBox, 10, 0), CohenSutherland::INSIDE);  // on edges
  EXPECT_EQ(CohenSutherland::ComputeOutCode(kBox, 11, -1),
            CohenSutherland::RIGHT | CohenSutherland::BOTTOM);
}

TEST(CohenSutherland, ClipLineCases) {
  struct Case {
    const char* name;
    glm::vec2 p1, p2;
    bool visible;
    glm::vec2 out1, out2;
  };
  // The last two columns are the expected ends. A rejected line is expected to hand back its own
  // ends unchanged. The sloping cases turn on the corner (10, 5): x + y = 14 cuts it off at (9, 5)
  // and (10, 4), x + y = 15 meets it in that one point, and x + y = 17 passes outside.
  const std::vector<Case> cases = {
      {"inside", {1, 1}, {9, 4}, true, {1, 1}, {9, 4}},
      {"wholly left", {-5, 1}, {-1, 4}, false, {-5, 1}, {-1, 4}},
      {"inside to beyond the right edge", {5, 2}, {15, 2}, true, {5, 2}, {10, 2}},
      {"through the top-right corner region", {7, 7}, {12, 2}, true, {9, 5}, {10, 4}},
      {"touching the corner", {8, 7}, {12, 3}, true, {10, 5}, {10, 5}},
      {"across, outside to outside", {-5, 2.5f}, {15, 2.5f}, true, {0, 2.5f}, {10, 2.5f}},
      {"diagonal through", {-1, -1}, {6, 6}, true, {0, 0}, {5, 5}},
      {"misses the corner", {9, 8}, {13, 4}, false, {9, 8}, {13, 4}},
  };
  for (const Case& c : cases) {
    glm::vec2 a, b;
    EXPECT_EQ(CohenSutherland::ClipLine(kBox, c.p1, c.p2, a, b), c.visible) << c.name;
    EXPECT_NEAR(a.x, c.out1.x, 1e-5) << c.name;
    EXPECT_NEAR(a.y, c.out1.y, 1e-5) << c.name;
    EXPECT_NEAR(b.x, c.out2.x, 1e-5) << c.name;
    EXPECT_NEAR(b.y, c.out2.y, 1e-5) << c.name;
  }
}

TEST(SutherlandHodgman, EdgeCrossings) {
  const auto box = engine::Rect::MinMaxRect(0, 0, 10, 5);
  using S = SutherlandHodgman::Side;
  // A vertical edge has no finite slope, yet x must stay 2.
  EXPECT_EQ(SutherlandHodgman::ComputeIntersection({2, 0}, {2, 10}, box, S::Top), glm::vec2(2, 5));
  EXPECT_EQ(SutherlandHodgman::ComputeIntersection({0, 0}, {10, 10}, box, S::Top), glm::vec2(5, 5));
  // x = 0 is halfway from -2 to 2, so y is halfway from 1 to 3.
  EXPECT_EQ(SutherlandHodgman::ComputeIntersection({-2, 1}, {2, 3}, box, S::Left), glm::vec2(0, 2));
  // A value that names no side counts as outside, even for a corner of the box.
  EXPECT_FALSE(SutherlandHodgman::IsPointInside({0, 0}, box, static_cast<S>(7)));
}

// Shoelace formula over x and y, with the modulo joining the last point to the first. The absolute
// value makes the winding direction irrelevant, and an empty list gives 0.
float PolygonArea(const std::vector<glm::vec3>& p) {
  float twice = 0;
  for (std::size_t i = 0; i < p.size(); ++i) {
    const glm::vec3& a = p[i];
    const glm::vec3& b = p[(i + 1) % p.size()];
    twice += a.x * b.y - b.x * a.y;
  }
  return std::abs(twice) / 2;
}

struct Clipped {
  std::vector<glm::vec3> vertices;
  std::vector<int> triangles;
  std::vector<glm::vec2> uvs;
  std::vector<glm::vec4> colors;
};

Clipped ClipIndexed(const engine::Rect& rect, const std::vector<glm::vec3>& corners,
                    const std::vector<int>& indices) {
  std::vector<glm::vec2> uvs;
  std::vector<glm::vec4> colors;
  for (std::size_t i = 0; i < corners.size(); ++i) {
    // The corner's index is its u, so an output point shows which corner its attributes came from.
    uvs.emplace_back(static_cast<float>(i), 0.0f);
    colors.emplace_back(1.0f);
  }
  Clipped out;
  SutherlandHodgman::ClipTriangles(rect, corners, indices, uvs, colors, out.vertices, out.triangles,
                                   out.uvs, out.colors);
  return out;
}

// A convex polygon given as a triangle fan over its corners.
Clipped Clip(const engine::Rect& rect, const std::vector<glm::vec3>& corners) {
  std::vector<int> fan;
  // Four corners give (0, 1, 2) and (0, 2, 3); fewer than three give no triangles.
  for (int i = 1; i + 1 < static_cast<int>(corners.size()); ++i)
    fan.insert(fan.end(), {0, i, i + 1});
  return ClipIndexed(rect, corners, fan);
}

// The area the output triangles cover (they do not overlap).
float TrianglesArea(const Clipped& c) {
  float area = 0;
  // Adding 2 to t, rather than subtracting from the unsigned size, keeps an empty list from
  // wrapping round.
  for (std::size_t t = 0; t + 2 < c.triangles.size(); t += 3)
    area += PolygonArea({c.vertices[static_cast<std::size_t>(c.triangles[t])],
                         c.vertices[static_cast<std::size_t>(c.triangles[t + 1])],
                         c.vertices[static_cast<std::size_t>(c.triangles[t + 2])]});
  return area;
}

TEST(SutherlandHodgman, SeparateTrianglesStaySeparate) {
  const auto box = engine::Rect::MinMaxRect(0, 0, 10, 10);
  const std::vector<glm::vec3> twoApart{{1, 1, 0}, {3, 1, 0}, {1, 3, 0},
                                        {6, 1, 0}, {8, 1, 0}, {6, 3, 0}};
  const std::vector<glm::vec3> square{{5, 2, 0}, {15, 2, 0}, {15, 6, 0}, {5, 6, 0}};
  // The outline turns inward at (1, 1), so its two triangles, 1.5 each, must not be merged: six
  // points come out, not four.
  const std::vector<glm::vec3> concave{{0, 0, 0}, {4, 1, 0}, {1, 1, 0}, {1, 4, 0}};
  struct Case {
    const char* name;
    const std::vector<glm::vec3>& corners;
    std::vector<int> indices;
    float area;
    std::size_t points;
  } cases[] = {
      {"two triangles apart", twoApart, {0, 1, 2, 3, 4, 5}, 4.0f, 6},
      {"a quad's two triangles as one polygon", square, {0, 1, 2, 0, 2, 3}, 20.0f, 4},
      {"a concave fan, triangle by triangle", concave, {0, 1, 2, 0, 2, 3}, 3.0f, 6},
  };
  for (const Case& c : cases) {
    const Clipped out = ClipIndexed(box, c.corners, c.indices);
    EXPECT_FLOAT_EQ(TrianglesArea(out), c.area) << c.name;
    EXPECT_EQ(out.vertices.size(), c.points) << c.name;
  }
  // The second triangle across the right edge.
  const Clipped halfOut =
      ClipIndexed(engine::Rect::MinMaxRect(0, 0, 7, 10), twoApart, {0, 1, 2, 3, 4, 5});
  // The cut at x = 7 takes a corner with legs of 1 off the second triangle, leaving 2 - 0.5 = 1.5.
  EXPECT_FLOAT_EQ(TrianglesArea(halfOut), 2.0f + 1.5f);
  std::vector<glm::vec3> v;
  std::vector<int> t;
  std::vector<glm::vec2> u;
  std::vector<glm::vec4> col;
  // Each of the four indices has its vertex, texture coordinate and colour, so only the count can
  // cause the throw.
  EXPECT_THROW(SutherlandHodgman::ClipTriangles(
                   box, twoApart, {0, 1, 2, 3}, {{}, {}, {}, {}},
                   {glm::vec4(1), glm::vec4(1), glm::vec4(1), glm::vec4(1)}, v, t, u, col),
               engine::ArgumentException);
}

TEST(SutherlandHodgman, ClipsPolygonsInsideOutsideAndAcross) {
  const auto box = engine::Rect::MinMaxRect(0, 0, 10, 10);
  // Wholly inside: unchanged.
  Clipped inside = Clip(box, {{1, 1, 3}, {5, 1, 3}, {1, 5, 3}});
  // An assertion that stops the test, because the next line reads element 1.
  ASSERT_EQ(inside.vertices.size(), 3u);
  EXPECT_EQ(inside.vertices[1], glm::vec3(5, 1, 0)) << "z is dropped";
  EXPECT_EQ(inside.triangles, (std::vector<int>{0, 1, 2}));
  // Wholly outside: nothing left, no triangles.
  Clipped outside = Clip(box, {{20, 20, 0}, {30, 20, 0}, {20, 30, 0}});
  EXPECT_TRUE(outside.vertices.empty());
  EXPECT_TRUE(outside.triangles.empty());
  // A square crossing the right edge twice: the part inside, area 5 x 4.
  Clipped across = Clip(box, {{5, 2, 0}, {15, 2, 0}, {15, 6, 0}, {5, 6, 0}});
  EXPECT_FLOAT_EQ(PolygonArea(across.vertices), 20.0f);
  ASSERT_EQ(across.vertices.size(), 4u);
  EXPECT_EQ(across.vertices[1], glm::vec3(10, 2, 0));
  // The crossing is halfway along the edge from corner 0 to corner 1, so interpolation would give
  // u = 0.5 instead of 1.
  EXPECT_EQ(across.uvs[1], glm::vec2(1, 0)) << "a crossing carries the attributes it leads to";
  EXPECT_EQ(across.triangles, (std::vector<int>{0, 1, 2, 0, 2, 3}));
}

TEST(SutherlandHodgman, RandomConvexPolygonsClipIntoTheRectWithNoMoreArea) {
  // The fixed seed lets a failing round be repeated.
  std::mt19937 rng(7);
  // Centres reach 10 beyond the box on each side, so polygons can fall inside, across or wholly
  // outside it.
  std::uniform_real_distribution<float> coord(-10.0f, 20.0f);
  std::uniform_real_distribution<float> radius(0.5f, 12.0f);
  const auto box = engine::Rect::MinMaxRect(0, 0, 10, 10);
  for (int round = 0; round < 500; ++round) {
    // A convex polygon: points on a circle in angle order.
    const glm::vec2 centre(coord(rng), coord(rng));
    const float r = radius(rng);
    std::vector<glm::vec3> corners;
    // From 3 to 8 corners.
    const int n = 3 + round % 6;
    for (int i = 0; i < n; ++i) {
      // The 0.3 turns the polygon by part of a step; with four corners the first is at 27 degrees,
      // so no side is parallel to the box.
      const float a = 2.0f * std::numbers::pi_v<float> * (static_cast<float>(i) + 0.3f) / n;
      corners.emplace_back(centre.x + r * std::cos(a), centre.y + r * std::sin(a), 0.0f);
    }
    Clipped out = Clip(box, corners);
    for (const glm::vec3& p : out.vertices) {
      EXPECT_GE(p.x, -1e-3f);
      EXPECT_LE(p.x, 10 + 1e-3f);
      EXPECT_GE(p.y, -1e-3f);
      EXPECT_LE(p.y, 10 + 1e-3f);
    }
    // Clipping can only take area away, and what is left must fit the 10 x 10 box. The small
    // allowances cover float rounding.
    EXPECT_LE(PolygonArea(out.vertices), PolygonArea(corners) * (1 + 1e-4f) + 1e-3f);
    EXPECT_LE(PolygonArea(out.vertices), 100.0f + 1e-2f);
  }
}

TEST(SutherlandHodgman, ClipMeshKeepsAttributesAndRefusesMissingColours) {
  engine::Mesh mesh;
  mesh.SetVertices({{-5, 0, 0}, {5, 0, 0}, {5, 5, 0}});
  mesh.SetTriangles({0, 1, 2});
  mesh.SetUV({{0, 0}, {1, 0}, {1, 1}});
  // No colours are set yet, so the triangle's indices name colours that are not there.
  EXPECT_THROW(SutherlandHodgman::ClipMesh(engine::Rect::MinMaxRect(0, 0, 10, 10), mesh),
               engine::ArgumentException);
  mesh.SetColors({glm::vec4(1), glm::vec4(0.5f), glm::vec4(0)});
  auto clipped = SutherlandHodgman::ClipMesh(engine::Rect::MinMaxRect(0, 0, 10, 10), mesh);
  EXPECT_EQ(clipped->Vertices().size(), clipped->UV().size());
  EXPECT_EQ(clipped->Vertices().size(), clipped->Colors().size());
  // The whole triangle has area 25. Its slanting side crosses x = 0 at y = 2.5, so the part cut
  // off is 5 x 2.5 / 2 = 6.25.
  EXPECT_FLOAT_EQ(PolygonArea(clipped->Vertices()), 18.75f);
}

TEST(Matrix2x2, RotationInverseAndTranspose) {
  const Matrix2x2 quarter(std::numbers::pi_v<float> / 2);
  const glm::vec2 mapped = quarter.Mul(glm::vec2(1, 0));
  // A quarter turn takes the x axis to the y axis; the tolerance is needed because pi / 2 is not
  // exact in float.
  EXPECT_NEAR(mapped.x, 0.0f, 1e-6);
  EXPECT_NEAR(mapped.y, 1.0f, 1e-6);
  EXPECT_NEAR(quarter.angle(), std::numbers::pi_v<float> / 2, 1e-6);

  const Matrix2x2 m(glm::vec2(2, 1), glm::vec2(-1, 3));
  // 2 x 3 - (-1) x 1 = 7, which is not zero, so the inverse exists.
  EXPECT_FLOAT_EQ(m.GetDeterminant(), 7.0f);
  const Matrix2x2 product = m.Mul(m.Invert());
  EXPECT_NEAR(product.col1.x, 1, 1e-6);
  EXPECT_NEAR(product.col1.y, 0, 1e-6);
  EXPECT_NEAR(product.col2.x, 0, 1e-6);
  EXPECT_NEAR(product.col2.y, 1, 1e-6);

  const Matrix2x2 r(0.7f);
  const glm::vec2 v(3, -2);
  // The transpose of a rotation is its inverse, so MulT must undo Mul.
  const glm::vec2 back = r.MulT(r.Mul(v));
  EXPECT_NEAR(back.x, v.x, 1e-5);
  EXPECT_NEAR(back.y, v.y, 1e-5);
  EXPECT_EQ(Matrix2x2::identity.Mul(v), v);
  EXPECT_EQ(Matrix2x2::zero.Mul(v), glm::vec2(0));
}

}  // namespace
}  // namespace Quarn
