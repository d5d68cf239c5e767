#include "platform/rendering/spline_renderer.h"

#include <gtest/gtest.h>

#include "engine/core/scene_node.h"
#include "engine/testing/headless_app.h"

namespace Quarn::Rendering {
namespace {

using Solver = SplineRenderer::CatmullRomSolver;

TEST(CatmullRomSolverTest, PassesThroughTheInnerPointsWithItsDerivatives) {
  const std::vector<glm::vec3> points{{0, 0, 0}, {1, 0, 0}, {2, 1, 0}, {3, 0, 0}, {4, 0, 0}};
  Solver s(points);
  struct Case {
    float t;
    glm::vec3 point;
  };
  // Two sections: t = 0, 0.5 and 1 fall on points 1, 2 and 3.
  for (const Case& c : {Case{0, {1, 0, 0}}, Case{0.5f, {2, 1, 0}}, Case{1, {3, 0, 0}}}) {
    const glm::vec3 p = s.GetPoint(c.t);
    EXPECT_NEAR(glm::distance(p, c.point), 0.0f, 1e-5f) << c.t;
  }
  // Velocity at a control point: half the chord of its neighbours; acceleration by formula.
  EXPECT_NEAR(glm::distance(s.GetVelocity(0.5f), glm::vec3(1, 0, 0)), 0.0f, 1e-5f);
  const glm::vec3 a = s.GetAcceleration(0.0f);  // 0.5 (2 (2 p0 - 5 p1 + 4 p2 - p3))
  EXPECT_NEAR(glm::distance(a, glm::vec3(2 * 0 - 5 + 8 - 3, 4, 0)), 0.0f, 1e-5f);
}

TEST(CatmullRomSolverTest, SegmentedLengthSkipsTheFirstSample) {
  const std::vector<glm::vec3> points{{-1, 0, 0}, {0, 0, 0}, {3, 0, 0}, {4, 0, 0}};
  Solver s(points);
  s.BuildPath();
  // Straight along x, so chords add up to the whole length whatever is skipped.
  EXPECT_NEAR(s.GetSegmentedLength(10), 3.0f, 1e-4f);
  EXPECT_NEAR(s.Length(), 3.0f, 1e-4f);
  EXPECT_EQ(s.GetSegmentedLength(1), 0.0f);
  // A bend: the chord from t = 0 straight to 2 / steps is shorter than the two it replaces.
  const std::vector<glm::vec3> bend{{0, -1, 0}, {0, 0, 0}, {1, 1, 0}, {2, 0, 0}, {3, -1, 0}};
  Solver b(bend);
  float full = 0;
  for (int i = 1; i <= 4; ++i)
    full += glm::distance(b.GetPoint((i - 1) / 4.0f), b.GetPoint(i / 4.0f));
  const float skipped = full - glm::distance(b.GetPoint(0), b.GetPoint(0.25f)) -
                        glm::distance(b.GetPoint(0.25f), b.GetPoint(0.5f)) +
                        glm::distance(b.GetPoint(0), b.GetPoint(0.5f));
  EXPECT_NEAR(b.GetSegmentedLength(4), skipped, 1e-5f);
  // Half the path's length lies at its middle control point of a symmetric bend.
  b.BuildPath();
  EXPECT_NEAR(glm::distance(b.GetPointOnPath(0.5f), glm::vec3(1, 1, 0)), 0.0f, 0.02f);
}

class SplineTest : public ::testing::Test {
 protected:
  SplineRenderer* Make() {
    auto* r = engine::SceneNode::Create("Ribbon")->AddComponent<SplineRenderer>();
    r->Points() = {{-1, 0, 0}, {0, 0, 0}, {4, 0, 0}, {5, 0, 0}};
    r->SetVerticesDirty();
    return r;
  }
  engine::HeadlessApp app_;
};

TEST_F(SplineTest, RebuildsOnlyWhatChanged) {
  SplineRenderer* r = Make();
  app_.Step();
  const auto& mesh = r->Mesh();
  EXPECT_EQ(mesh->Triangles().size(), 6u * 9u);
  EXPECT_EQ(r->Filter()->SharedMesh(), mesh);
  // The side is the curve's direction turned about z: a ribbon along x spans y.
  EXPECT_NEAR(mesh->Vertices()[0].y, -0.5f, 1e-5f);
  EXPECT_NEAR(mesh->Vertices()[1].y, 0.5f, 1e-5f);
  // Points edited without marking leave the mesh as it is.
  const std::uint64_t version = mesh->Version();
  r->Points()[2] = {4, 2, 0};
  app_.Step();
  EXPECT_EQ(mesh->Version(), version);
  // Steps alone: the arrays no longer match, so the mesh is rebuilt with new ones.
  r->SetSteps(4);
  app_.Step();
  EXPECT_EQ(mesh->Triangles().size(), 18u);
  EXPECT_EQ(mesh->Vertices().size(), 8u);
  EXPECT_NE(mesh->Version(), version);
}

TEST_F(SplineTest, FadesAtBothEnds) {
  SplineRenderer* r = Make();
  r->steps = 5;
  r->fadeOutDistance = 1;
  r->SetVerticesDirty();
  app_.Step();
  const auto& c = r->Mesh()->Colors();
  EXPECT_FLOAT_EQ(c[0].a, 1.0f);
  EXPECT_NEAR(c[8].a, 0.0f, 1e-4f);  // the far end fades to nothing
  // A fade-in zone over half the length: samples in it never fade out.
  r->fadeInDistance = 3.5f;
  r->fadeOutDistance = 2;
  r->SetVerticesDirty();
  app_.Step();
  EXPECT_FLOAT_EQ(c[0].a, 0.0f);
  const auto& pp = r->PathPoints();
  const float s3 =
      glm::distance(pp[0], pp[1]) + glm::distance(pp[1], pp[2]) + glm::distance(pp[2], pp[3]);
  ASSERT_GT(s3, r->PathLength() - 2);  // inside both zones
  EXPECT_NEAR(c[6].a, s3 / 3.5f, 1e-4f);
  EXPECT_NEAR(c[8].a, 0.0f, 1e-4f);
  // The callback colours along the curve.
  r->SetColorCallback([](float t) { return glm::vec4(t, 0, 0, 1); });
  r->fadeInDistance = r->fadeOutDistance = 0;
  app_.Step();
  EXPECT_FLOAT_EQ(c[4].r, 0.5f);
}

}  // namespace
}  // namespace Quarn::Rendering
