// Particles read and written back, the simulation space's frame, trails and the renderer's
// bakes into a mesh.
#include <gtest/gtest.h>

#include <glm/gtc/quaternion.hpp>

#include "engine/core/scene_node.h"
#include "engine/core/transform.h"
#include "engine/particles/particle_system.h"
#include "engine/particles/particle_system_renderer.h"
#include "engine/testing/headless_app.h"

namespace engine {
namespace {

// One node with a stopped system and its renderer. Tests place particles by hand through Put, so
// positions and ages are exact and do not depend on emission.
class ParticleRendererTest : public ::testing::Test {
 protected:
  ParticleRendererTest() {
    node_ = SceneNode::Create("fx");
    system_ = node_->AddComponent<ParticleSystem>();
    system_->SetPlayOnAwake(false);
    // Adding the component already started it, as playOnAwake_ is true by default, so the setter
    // above comes too late to prevent that and Stop is needed.
    system_->Stop();
    // Long enough that no particle expires during a test's steps.
    system_->SetStartLifetime(10.0f);
    renderer_ = node_->AddComponent<ParticleSystemRenderer>();
  }
  // Particles at the given places, flying at `velocity`, `age` seconds old.
  void Put(std::vector<glm::vec3> at, glm::vec3 velocity = glm::vec3(0.0f), float age = 0.0f) {
    std::vector<ParticleSystem::Particle> ps;
    for (const glm::vec3& p : at) {
      ParticleSystem::Particle q;
      q.position = p;
      q.velocity = velocity;
      q.age = age;
      // A half size of 1, so a square's corners lie one unit from its centre along each axis.
      q.startSize = 2.0f;
      ps.push_back(q);
    }
    system_->SetParticles(ps);
  }

  // Members are built before the constructor body runs, so the app is up when the node is created.
  HeadlessApp app_;
  SceneNode* node_ = nullptr;
  ParticleSystem* system_ = nullptr;
  ParticleSystemRenderer* renderer_ = nullptr;
};

TEST_F(ParticleRendererTest, ParticlesWrittenBackAreKeptUpToTheMaximum) {
  system_->SetMaxParticles(2);
  Put({{1, 0, 0}, {2, 0, 0}, {3, 0, 0}});
  ASSERT_EQ(system_->ParticleCount(), 2u);
  EXPECT_EQ(system_->Particles()[1].position, glm::vec3(2, 0, 0));
  system_->Clear();
  // 100 particles are due in each step of 0.1 s, far above the maximum of 2. The half second run
  // is shorter than the lifetime, so the two stay alive.
  system_->SetRateOverTime(1000.0f);
  system_->Play();
  app_.Step(5, 0.1);
  EXPECT_EQ(system_->ParticleCount(), 2u) << "emission stops at the maximum";
}

TEST_F(ParticleRendererTest, BakesFaceTheCameraInTheChosenFrame) {
  node_->GetTransform()->SetPosition({10, 0, 0});
  node_->GetTransform()->SetLocalScale({2, 2, 2});
  SceneNode* custom = SceneNode::Create("space");
  custom->GetTransform()->SetPosition({0, 5, 0});
  system_->SetCustomSimulationSpace(custom->GetTransform());
  // Two particles give 8 vertices and 12 indices; only the first one's centre is compared.
  Put({{10, 0, 0}, {12, 1, 0}});
  Mesh mesh;
  // The particles stay put in the world; only the frame they are written in changes. The custom
  // space sits at y = 5, so the first centre becomes y = -5 there.
  const struct {
    ParticleSystemSimulationSpace space;
    bool useTransform;
    glm::vec3 firstCentre;
  } cases[] = {
      {ParticleSystemSimulationSpace::World, false, {10, 0, 0}},
      {ParticleSystemSimulationSpace::Local, true, {10, 0, 0}},
      {ParticleSystemSimulationSpace::Local, false, {0, 0, 0}},     // the node's frame
      {ParticleSystemSimulationSpace::Custom, false, {10, -5, 0}},  // the custom frame
  };
  for (const auto& c : cases) {
    system_->SetSimulationSpace(c.space);
    renderer_->BakeMesh(mesh, nullptr, c.useTransform);
    ASSERT_EQ(mesh.Vertices().size(), 8u);
    ASSERT_EQ(mesh.Triangles().size(), 12u);
    // Corners 0 and 2 are opposite each other, so their midpoint is the particle's position.
    const glm::vec3 centre = (mesh.Vertices()[0] + mesh.Vertices()[2]) * 0.5f;
    EXPECT_NEAR(glm::distance(centre, c.firstCentre), 0.0f, 1e-4f) << static_cast<int>(c.space);
  }
  // Seen by a camera turned about y, the squares turn with it.
  SceneNode* eye = SceneNode::Create("eye");
  auto* camera = eye->AddComponent<Camera>();
  // A quarter turn about y takes the right axis from x onto z, so a square's width must show up in
  // z and not in x.
  eye->GetTransform()->SetRotation(glm::angleAxis(glm::radians(90.0f), glm::vec3(0, 1, 0)));
  system_->SetSimulationSpace(ParticleSystemSimulationSpace::World);
  renderer_->BakeMesh(mesh, camera, true);
  const glm::vec3 edge = mesh.Vertices()[3] - mesh.Vertices()[0];  // along the camera's right
  EXPECT_NEAR(edge.x, 0.0f, 1e-4f);
  EXPECT_NEAR(std::abs(edge.z), 2.0f, 1e-4f) << "as wide as the particle";
  EXPECT_EQ(mesh.UV()[2], glm::vec2(1, 1));
  // With a system but no particles the bake still goes through Finish, which must leave none of
  // the earlier vertices.
  Put({});
  renderer_->BakeMesh(mesh, camera, true);
  EXPECT_TRUE(mesh.Vertices().empty());
}

TEST_F(ParticleRendererTest, TrailsStreakBackAlongTheFlightForTheirShareOfTheLifetime) {
  system_->SetStartLifetime(2.0f);
  // The share is of the 2 s lifetime: 0.25 * 2 = 0.5 s.
  system_->SetTrailLifetime(0.25f);  // half a second of flight at most
  // At age 1 the 0.5 s limit applies: 4 * 0.5 = 2 units back.
  Put({{0, 0, 0}}, {4, 0, 0}, 1.0f);
  EXPECT_EQ(system_->TrailTail(system_->Particles()[0]), glm::vec3(-2, 0, 0));
  // Younger than the limit, so the age decides: 4 * 0.25 = 1 unit back.
  Put({{0, 0, 0}}, {4, 0, 0}, 0.25f);
  EXPECT_EQ(system_->TrailTail(system_->Particles()[0]), glm::vec3(-1, 0, 0)) << "its age";

  Mesh mesh;
  // Made directly rather than by Put, so they keep the default start size of 1.
  std::vector<ParticleSystem::Particle> two(2);
  two[0].velocity = {4, 0, 0};
  two[0].age = 1.0f;
  // With no velocity the tail equals the position and the quad is skipped, hence 4 vertices and
  // not 8.
  two[1].position = {5, 5, 0};  // never flew: no streak
  system_->SetParticles(two);
  system_->SetTrailWidth(0.5f);
  renderer_->BakeTrailsMesh(mesh, nullptr, true);
  ASSERT_EQ(mesh.Vertices().size(), 4u);
  EXPECT_NEAR(mesh.Vertices()[0].x, -2.0f, 1e-4f) << "from the tail";
  EXPECT_NEAR(mesh.Vertices()[2].x, 0.0f, 1e-4f) << "to the particle";
  // Vertices 0 and 1 are the two sides of the tail. Each lies 1 * 0.5 * 0.5 = 0.25 from the middle
  // line, and the absolute value leaves open which one is on top.
  EXPECT_NEAR(std::abs(mesh.Vertices()[1].y - mesh.Vertices()[0].y), 0.5f, 1e-4f)
      << "width: size 1 times 0.5";
  EXPECT_EQ(mesh.Colors()[0].a, 0.0f) << "faded at the tail";
}

TEST_F(ParticleRendererTest, ADisabledRendererLeavesTheSystemUndrawn) {
  EXPECT_TRUE(ParticleSystemRenderer::DrawsItself(*system_));
  renderer_->SetEnabled(false);
  EXPECT_FALSE(ParticleSystemRenderer::DrawsItself(*system_));
  SceneNode* plain = SceneNode::Create("plain");
  EXPECT_TRUE(ParticleSystemRenderer::DrawsItself(*plain->AddComponent<ParticleSystem>()))
      << "a system without a renderer draws as before";
}

}  // namespace
}  // namespace engine
