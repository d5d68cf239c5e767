#include "platform/rendering/advanced_trail_renderer.h"
#include "platform/rendering/extended_trail_renderer.h"

#include <gtest/gtest.h>

#include <cmath>

#include <glm/gtc/quaternion.hpp>

#include "engine/core/scene_node.h"
#include "engine/core/transform.h"
#include "engine/testing/counting_allocator.h"
#include "engine/testing/headless_app.h"
#include "platform/rendering/trail_mesh.h"

ORLIN_DEFINE_COUNTING_ALLOCATOR();

namespace Quarn::Rendering {
namespace {

using Trail = ExtendedTrailRenderer::Trail;

class TrailTest : public ::testing::Test {
 protected:
  ExtendedTrailRenderer* Make(float lifetime = 2.0f, bool loop = true) {
    node_ = engine::SceneNode::Create("Trail");
    node_->SetActive(false);
    auto* t = node_->AddComponent<ExtendedTrailRenderer>();
    t->time = lifetime;
    t->loop = loop;
    t->minVertexDistance = 0.1f;
    node_->SetActive(true);
    return t;
  }
  void MoveTo(const glm::vec3& p) { node_->GetTransform()->SetPosition(p); }
  std::size_t Samples(const ExtendedTrailRenderer* t) const {
    return t->ActiveTrail() ? t->ActiveTrail()->sections.size() : 0;
  }
  std::size_t Indices(const ExtendedTrailRenderer* t) const {
    return t->BufferedMesh() ? t->BufferedMesh()->Triangles().size() : 0;
  }

  engine::HeadlessApp app_;
  engine::SceneNode* node_ = nullptr;
};

TEST_F(TrailTest, StartsDrawingWithTheThirdUpdateAndRetiresTheCreationTrail) {
  ExtendedTrailRenderer* t = Make();
  // Creation started a trail that the first enable retired at once: two trails.
  ASSERT_EQ(t->Trails().size(), 2u);
  EXPECT_FALSE(t->Trails()[0]->active);
  app_.Step();  // one sample; the retired, empty trail goes
  EXPECT_EQ(t->Trails().size(), 1u);
  EXPECT_EQ(Samples(t), 1u);
  EXPECT_EQ(Indices(t), 0u);
  MoveTo({1, 0, 0});
  app_.Step();  // second sample, but the trail had one before this update
  EXPECT_EQ(Samples(t), 2u);
  EXPECT_EQ(Indices(t), 0u);
  MoveTo({2, 0, 0});
  app_.Step();
  EXPECT_EQ(Indices(t), 12u);  // three samples, two quads
  const auto& v = t->BufferedMesh()->Vertices();
  // The ribbon's side is direction x faces: along y for a trail along x facing -z, half the
  // width (1) to each side; vertices are in the emitter's local space.
  EXPECT_NEAR(std::abs(v[4].y - v[5].y), 1.0f, 1e-5f);
  EXPECT_NEAR(v[4].x, 0.0f, 1e-5f);
  EXPECT_NEAR(v[0].x, -2.0f, 1e-5f);
}

TEST_F(TrailTest, AStillEmitterShrinksFromTheOldestEnd) {
  ExtendedTrailRenderer* t = Make(0.5f);
  for (int i = 0; i < 5; ++i) {
    MoveTo({0.5f * i, 0, 0});
    app_.Step(1, 0.05);
  }
  EXPECT_EQ(Samples(t), 5u);
  const float length = t->ActiveTrail()->length;
  EXPECT_NEAR(length, 2.0f, 1e-5f);
  app_.Step(1, 0.05);  // not moved: no sample
  EXPECT_EQ(Samples(t), 5u);
  app_.Step(1, 0.32);  // the oldest samples age out, one by one in their order
  EXPECT_LT(Samples(t), 5u);
  EXPECT_GT(Samples(t), 0u);
  EXPECT_EQ(t->ActiveTrail()->sections.back()->point, glm::vec3(2, 0, 0));
  EXPECT_LT(t->ActiveTrail()->length, length);
  // All aged out; the emptied trail takes a fresh first sample in the same update.
  app_.Step(1, 1.0);
  EXPECT_EQ(Samples(t), 1u);
  EXPECT_NEAR(t->ActiveTrail()->length, 0.0f, 1e-5f);
  EXPECT_EQ(Indices(t), 0u);
}

TEST_F(TrailTest, NonLoopingTrailStopsAfterItsTime) {
  ExtendedTrailRenderer* t = Make(0.2f, false);
  EXPECT_TRUE(t->IsAlive());
  for (int i = 0; i < 20; ++i) {
    MoveTo({0.2f * i, 0, 0});
    app_.Step(1, 0.05);
  }
  EXPECT_FALSE(t->IsAlive());
  const std::size_t before = t->ActiveTrail() ? Samples(t) : 0;
  MoveTo({100, 0, 0});
  app_.Step(1, 0.05);
  EXPECT_LE(t->ActiveTrail() ? Samples(t) : 0, before);
}

TEST_F(TrailTest, ReenablingRetiresTheEmittingTrail) {
  ExtendedTrailRenderer* t = Make();
  for (int i = 0; i < 3; ++i) {
    MoveTo({float(i), 0, 0});
    app_.Step();
  }
  Trail* old = t->ActiveTrail();
  t->SetEnabled(false);
  t->SetEnabled(true);
  EXPECT_NE(t->ActiveTrail(), old);
  EXPECT_FALSE(old->active);
  MoveTo({5, 0, 0});
  app_.Step();
  EXPECT_EQ(old->sections.size(), 3u);  // no longer sampled, still drawn
  EXPECT_EQ(t->Trails().size(), 2u);
}

TEST_F(TrailTest, KeptWidthSurvivesASettingChange) {
  ExtendedTrailRenderer* t = Make();
  t->keepWidth = true;
  t->Reset();  // the new trail keeps widths
  for (int i = 0; i < 3; ++i) {
    MoveTo({float(i), 0, 0});
    app_.Step();
  }
  const float first = t->ActiveTrail()->sections[0]->width;
  t->ActiveTrail()->startWidth = t->ActiveTrail()->endWidth = 10;
  app_.Step();
  EXPECT_FLOAT_EQ(t->ActiveTrail()->sections[0]->width, first);
}

TEST(TrailSheetTest, FramesOfATextureSheet) {
  EXPECT_EQ(SheetFrame(5, 4, 2), glm::vec2(0.25f, 0.5f));
  EXPECT_EQ(SheetFrame(7, 4, 2), glm::vec2(0.75f, 0.5f));
  EXPECT_EQ(SheetFrame(0, 4, 2), glm::vec2(0, 0));
}

TEST_F(TrailTest, SheetWrapsAfterItsLastFrame) {
  node_ = engine::SceneNode::Create("Trail");
  node_->SetActive(false);
  auto* t = node_->AddComponent<ExtendedTrailRenderer>();
  t->useTextureSheet = true;
  t->tileX = 4;
  t->tileY = 2;
  t->fps = 10;
  node_->SetActive(true);
  t->SetCurrentFrame(7);
  app_.Step(1, 0.15);
  EXPECT_EQ(t->CurrentFrame(), 0);
  EXPECT_EQ(t->Frame(), glm::vec2(0, 0));
}

// A trail of 1,000 segments rebuilt every frame: no allocation once it is full.
TEST_F(TrailTest, SteadyLongTrailAllocatesNothingPerFrame) {
  ExtendedTrailRenderer* t = Make(1000.0f / 60.0f + 0.001f);
  t->minVertexDistance = 0.0f;
  int frame = 0;
  auto step = [&] {
    const float a = 0.01f * static_cast<float>(frame++);
    MoveTo({std::cos(a) * 5, std::sin(a) * 5, 0});
    app_.Step();
  };
  for (int i = 0; i < 1100; ++i) step();  // full, the oldest ageing out as new ones come
  ASSERT_GE(Samples(t), 999u);
  engine::test::StartCountingAllocations();
  for (int i = 0; i < 60; ++i) step();
  EXPECT_EQ(engine::test::StopCountingAllocations(), 0);
  EXPECT_GE(Indices(t), 998u * 6u);
}

// The advanced trail lies along the emitter's up axis (here turned to world x) with its right
// axis as the normal, in the emitter's local space.
TEST_F(TrailTest, AdvancedTrailFollowsTheEmittersAxes) {
  node_ = engine::SceneNode::Create("Trail");
  node_->GetTransform()->SetRotation(glm::angleAxis(glm::radians(-90.0f), glm::vec3(0, 0, 1)));
  auto* t = node_->AddComponent<AdvancedTrailRenderer>();
  for (int i = 0; i < 3; ++i) {
    MoveTo({0, 0, float(i)});
    app_.Step();
  }
  const auto& mesh = t->BufferedMesh();
  ASSERT_EQ(mesh->Triangles().size(), 12u);
  const glm::vec3 up = node_->GetTransform()->Up();
  ASSERT_NEAR(glm::distance(up, glm::vec3(1, 0, 0)), 0.0f, 1e-5f);
  // Local offsets of the newest sample's two vertices: +/- half width along local y.
  EXPECT_NEAR(glm::distance(mesh->Vertices()[4], glm::vec3(0, 0.5f, 0)), 0.0f, 1e-4f);
  EXPECT_NEAR(glm::distance(mesh->Vertices()[5], glm::vec3(0, -0.5f, 0)), 0.0f, 1e-4f);
  EXPECT_NEAR(glm::distance(mesh->Normals()[4], glm::vec3(1, 0, 0)), 0.0f, 1e-4f);
  EXPECT_GT(mesh->LocalBounds().Size().z, 1.9f);
}

}  // namespace
}  // namespace Quarn::Rendering
