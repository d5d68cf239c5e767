/*
 * Tests the particle system's playback, emission, shapes and modules. Time moves in two ways:
 * stepping the headless app runs the normal frame update, while Simulate advances one system
 * directly. Expected counts follow from rate times time, and since nothing is random, exact
 * numbers can be compared. Most tests start from the same short one-shot, which is already playing
 * when it is returned.
 */
#include "engine/particles/particle_system.h"

#include <gtest/gtest.h>

#include <glm/gtc/quaternion.hpp>

#include "engine/core/scene_node.h"
#include "engine/core/transform.h"
#include "engine/testing/headless_app.h"

namespace engine {
namespace {

class ParticleSystemTest : public ::testing::Test {
 protected:
  // Returns a one-shot: 10 particles a second for 1 s, each living 0.5 s. The settings are made
  // after the system has started, which works because no step has run yet and Advance reads them
  // afresh each time.
  ParticleSystem* Make(const char* name, SceneNode* parent = nullptr) {
    SceneNode* node = SceneNode::Create(name, parent);
    auto* s = node->AddComponent<ParticleSystem>();
    s->SetLoop(false);
    s->SetDuration(1.0f);
    s->SetStartLifetime(0.5f);
    s->SetRateOverTime(10.0f);
    return s;
  }
  HeadlessApp app;
};

TEST_F(ParticleSystemTest, AOneShotEmitsForItsDurationAndDiesOutAfterItsLifetime) {
  ParticleSystem* s = Make("fx");
  EXPECT_TRUE(s->IsPlaying()) << "plays on wake";
  // 0.5 s at 10 a second is 5 particles. The first appears at about 0.1 s, so none has reached its
  // 0.5 s lifetime.
  app.Step(30, 1.0 / 60.0);
  EXPECT_EQ(s->ParticleCount(), 5u);
  app.Step(36, 1.0 / 60.0);  // 1.1 s: emission ended
  EXPECT_FALSE(s->IsPlaying());
  EXPECT_TRUE(s->IsAlive());
  // Now at 1.6 s; the last particle came by about 1 s and was gone by about 1.5 s.
  app.Step(30, 1.0 / 60.0);  // past the last particle's lifetime
  EXPECT_EQ(s->ParticleCount(), 0u);
  EXPECT_FALSE(s->IsAlive());
}

TEST_F(ParticleSystemTest, ChildrenCountForTheAliveTestAndFollowTheWithChildrenForms) {
  ParticleSystem* parent = Make("parent");
  ParticleSystem* child = Make("child", parent->Node());
  // Only the parent stops; the child still plays and keeps the wider test true.
  parent->Stop(false);
  EXPECT_TRUE(parent->IsAlive(true));
  EXPECT_FALSE(parent->IsAlive(false));
  parent->Stop(true);
  EXPECT_FALSE(parent->IsAlive(true));
  // Emit works on a stopped system, so here the child is alive through its particles alone.
  child->Emit(4);
  EXPECT_TRUE(parent->IsAlive(true));
  parent->Clear(true);
  EXPECT_EQ(child->ParticleCount(), 0u);
  parent->Play(true);
  EXPECT_TRUE(child->IsPlaying());
}

TEST_F(ParticleSystemTest, SimulateAdvancesAndLeavesTheSystemPaused) {
  ParticleSystem* s = Make("fx");
  s->SetLoop(true);
  // 0.35 * 10 = 3.5: three particles, with 0.5 carried over.
  s->Simulate(0.35f);
  EXPECT_FALSE(s->IsPlaying());
  EXPECT_EQ(s->ParticleCount(), 3u);
  EXPECT_NEAR(s->Time(), 0.35f, 1e-5f);
  // Without a restart the carry counts: 0.5 + 1.0 = 1.5 gives one more, four in all.
  s->Simulate(0.1f, true, false);
  EXPECT_EQ(s->ParticleCount(), 4u);
  s->Simulate(0.0f);
  EXPECT_EQ(s->ParticleCount(), 0u) << "a restart clears";
  // Playing with emission off lets time pass but adds nothing.
  s->SetEmissionEnabled(false);
  s->Play();
  app.Step(30);
  EXPECT_EQ(s->ParticleCount(), 0u);
}

TEST_F(ParticleSystemTest, ParticlesFlyFromTheNodeWithinTheConeAboutItsForwardAxis) {
  ParticleSystem* s = Make("fx");
  s->Stop();
  s->SetStartSpeed(2.0f);
  s->SetStartLifetime(10.0f);
  // Turned so that its forward axis points up.
  s->GetTransform()->SetPosition({1, 2, 3});
  // Minus 90 degrees about x turns the forward axis from +z to +y, the axis the angles are
  // measured against.
  s->GetTransform()->SetRotation(glm::angleAxis(glm::radians(-90.0f), glm::vec3(1, 0, 0)));
  s->Emit(50);
  // Simulate plays the system for its step and would otherwise add 0.5 * 10 = 5 particles to the
  // 50.
  s->SetEmissionEnabled(false);
  s->Simulate(0.5f, false, false);
  ASSERT_EQ(s->ParticleCount(), 50u);
  glm::vec3 mean(0.0f);
  for (const ParticleSystem::Particle& p : s->Particles()) {
    EXPECT_NEAR(glm::length(p.velocity), 2.0f, 1e-4f);
    const float angle = glm::degrees(std::acos(glm::dot(glm::normalize(p.velocity), {0, 1, 0})));
    EXPECT_LE(angle, 25.01f);
    // All start at the node, as the shape radius is 0 by default, and fly 2 * 0.5 = 1 unit.
    EXPECT_NEAR(glm::distance(p.position, glm::vec3(1, 2, 3)), 1.0f, 1e-4f);
    mean += p.velocity / 50.0f;
  }
  // Spread evenly: the mean points along the axis, and not every particle flies alike.
  EXPECT_NEAR(mean.x, 0.0f, 0.15f);
  EXPECT_NEAR(mean.z, 0.0f, 0.15f);
  EXPECT_NE(s->Particles()[0].velocity, s->Particles()[1].velocity);
}

TEST_F(ParticleSystemTest, OnlyEnabledSystemsOnActiveNodesAreLive) {
  ParticleSystem* a = Make("a");
  ParticleSystem* b = Make("b");
  EXPECT_EQ(ParticleSystem::LiveSystems(), (std::vector<ParticleSystem*>{a, b}));
  a->SetEnabled(false);
  // The other way out of the list: the node goes inactive while the component stays enabled.
  b->Node()->SetActive(false);
  EXPECT_TRUE(ParticleSystem::LiveSystems().empty());
  a->SetEnabled(true);
  EXPECT_EQ(ParticleSystem::LiveSystems(), (std::vector<ParticleSystem*>{a}));
}

TEST_F(ParticleSystemTest, PauseFreezesAndPlayGoesOn) {
  ParticleSystem* s = Make("fx");
  // 0.2 s, enough for the first particle at about 0.1 s, so front() below has something to return.
  app.Step(12, 1.0 / 60.0);
  s->Pause();
  EXPECT_TRUE(s->IsPaused());
  EXPECT_FALSE(s->IsPlaying());
  const std::size_t count = s->ParticleCount();
  const glm::vec3 where = s->Particles().front().position;
  // Half a second is a whole lifetime: without the pause the particles would have moved and
  // expired.
  app.Step(30, 1.0 / 60.0);
  EXPECT_EQ(s->ParticleCount(), count);
  EXPECT_EQ(s->Particles().front().position, where);
  s->Play();
  EXPECT_FALSE(s->IsPaused());
  // Another 0.1 s brings one more particle, and the oldest is still well short of 0.5 s, so no
  // loss hides the gain.
  app.Step(6, 1.0 / 60.0);
  EXPECT_GT(s->ParticleCount(), count);
}

TEST_F(ParticleSystemTest, ColourAndSizeFollowTheAge) {
  ParticleSystem* s = Make("fx");
  s->SetStartColor({1, 1, 1, 0.5f});
  s->SetColorOverLifetimeEnabled(true);
  // Red to blue while alpha falls from 1 to 0. Halfway that is (0.5, 0, 0.5) with alpha 0.5, and
  // the start colour's own 0.5 brings the alpha to 0.25.
  s->SetColorOverLifetime(Gradient({{{1, 0, 0}, 0}, {{0, 0, 1}, 1}}, {{1, 0}, {0, 1}}));
  s->SetSizeOverLifetimeEnabled(true);
  s->SetSizeOverLifetime(1.0f, 3.0f);
  ParticleSystem::Particle p;
  p.startSize = 2.0f;
  p.age = 0.25f;  // half of the lifetime
  EXPECT_EQ(s->ColorOf(p), glm::vec4(0.5f, 0, 0.5f, 0.25f));
  // The factor halfway from 1 to 3 is 2, times the start size of 2.
  EXPECT_FLOAT_EQ(s->SizeOf(p), 4.0f);
  s->SetColorOverLifetimeEnabled(false);
  EXPECT_EQ(s->ColorOf(p), glm::vec4(1, 1, 1, 0.5f));
}

TEST_F(ParticleSystemTest, SphereAndBoxShapes) {
  ParticleSystem* s = Make("fx");
  s->Clear();
  s->SetShape(ParticleShape::Sphere);
  s->SetShapeRadius(2.0f);
  s->Emit(50);
  int below = 0, behind = 0;
  for (const auto& p : s->Particles()) {
    // The node is at the origin, so a particle's distance from it is the shape radius.
    EXPECT_NEAR(glm::length(p.position), 2.0f, 1e-4f);
    below += p.velocity.y < 0;
    behind += p.velocity.z < 0;
  }
  // Spread over the whole sphere, not the forward cone.
  EXPECT_GT(below, 15);
  EXPECT_GT(behind, 15);
  s->Clear();
  s->SetShape(ParticleShape::Box);
  s->SetShapeBoxSize({2, 4, 6});
  s->Emit(50);
  for (const auto& p : s->Particles()) {
    // Box points reach at most half the box size from the node.
    EXPECT_TRUE(glm::all(glm::lessThanEqual(glm::abs(p.position), glm::vec3(1, 2, 3))));
    EXPECT_NEAR(glm::distance(glm::normalize(p.velocity), glm::vec3(0, 0, 1)), 0.0f, 1e-5f);
  }
  // Smaller than the 50 alive, so the copy must stop at the buffer's size.
  std::vector<ParticleSystem::Particle> buffer(10);
  EXPECT_EQ(s->GetParticles(buffer), 10u);
}

}  // namespace
}  // namespace engine
