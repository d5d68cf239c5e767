/*
 * Checks the billboard's orientation and the two particle scripts in a headless app. Each test
 * builds its nodes, sets the component's fields and, where per-frame work is involved, calls Step
 * before reading the result. The billboard cases compare direction vectors worked out by hand,
 * while the particle cases compare flags, copy counts and transforms with the state of the
 * particle system.
 */
#include <gtest/gtest.h>

#include "engine/core/scene_node.h"
#include "engine/core/transform.h"
#include "engine/particles/particle_system.h"
#include "engine/render/camera.h"
#include "engine/testing/headless_app.h"
#include "platform/rendering/billboard.h"
#include "platform/rendering/particle_scripts.h"

namespace Quarn::Rendering {
namespace {

// The camera carries the MainCamera tag, which lets a billboard without a target of its own find
// it. app_ is a member and so exists before the constructor body creates any node.
class BillboardTest : public ::testing::Test {
 protected:
  BillboardTest() {
    camera_ = engine::SceneNode::Create("Main")->AddComponent<engine::Camera>();
    camera_->Node()->SetTag("MainCamera");
    camera_->GetTransform()->SetPosition({0, 5, -10});
  }
  Billboard* Make() { return engine::SceneNode::Create("Sign")->AddComponent<Billboard>(); }
  engine::HeadlessApp app_;
  engine::Camera* camera_;
};

TEST_F(BillboardTest, FacesTheMainCameraOrAwayFromIt) {
  Billboard* b = Make();
  app_.Step();
  const glm::vec3 toCamera = glm::normalize(glm::vec3(0, 5, -10));
  EXPECT_NEAR(glm::distance(b->GetTransform()->Forward(), toCamera), 0.0f, 1e-4f);
  b->flipForward = true;
  app_.Step();
  EXPECT_NEAR(glm::distance(b->GetTransform()->Forward(), -toCamera), 0.0f, 1e-4f);
}

// Dropping y from the camera direction (0, 5, -10) leaves (0, 0, -10), hence a forward of (0, 0,
// -1) and an upright sign.
TEST_F(BillboardTest, ConstrainedToTheVerticalAxis) {
  Billboard* b = Make();
  b->constrain = Billboard::Constrain::Y;
  app_.Step();
  const glm::vec3 f = b->GetTransform()->Forward();
  EXPECT_NEAR(f.y, 0.0f, 1e-5f);
  EXPECT_NEAR(f.z, -1.0f, 1e-5f);
  EXPECT_NEAR(glm::distance(b->GetTransform()->Up(), glm::vec3(0, 1, 0)), 0.0f, 1e-4f);
}

// The target lies along +x, at a right angle to the chosen up axis, so both directions can be met
// exactly. The main camera would give another forward, which shows that the own target is used.
TEST_F(BillboardTest, OwnTargetAndAxis) {
  Billboard* b = Make();
  b->alwaysUseMain = false;
  engine::SceneNode* other = engine::SceneNode::Create("Other");
  other->GetTransform()->SetPosition({10, 0, 0});
  b->target = engine::Ref<engine::Transform>(other->GetTransform());
  b->axis = Billboard::Axis::Back;  // up along -z
  b->applyTargetUp = false;
  app_.Step();
  EXPECT_NEAR(glm::distance(b->GetTransform()->Forward(), glm::vec3(1, 0, 0)), 0.0f, 1e-4f);
  EXPECT_NEAR(glm::distance(b->GetTransform()->Up(), glm::vec3(0, 0, -1)), 0.0f, 1e-4f);
}

class ParticleScriptsTest : public ::testing::Test {
 protected:
  engine::HeadlessApp app_;
};

// Pause and Continue return whether they changed the script's own flag, so a repeated call gives
// false. That flag is separate from the system's state, as the stopped and reset cases show.
TEST_F(ParticleScriptsTest, PauseContract) {
  engine::SceneNode* node = engine::SceneNode::Create("Fx");
  auto* system = node->AddComponent<engine::ParticleSystem>();
  auto* p = node->AddComponent<PauseableParticleSystem>();
  ASSERT_TRUE(system->IsPlaying());
  EXPECT_TRUE(p->Pause());
  EXPECT_FALSE(p->Pause());
  EXPECT_TRUE(p->IsPaused());
  EXPECT_TRUE(system->IsPaused());
  EXPECT_TRUE(p->Continue());
  EXPECT_FALSE(p->Continue());
  EXPECT_TRUE(system->IsPlaying());
  // Stopped when paused: Continue clears the pause and does not play it.
  system->Stop();
  EXPECT_TRUE(p->Pause());
  EXPECT_TRUE(p->Continue());
  EXPECT_FALSE(system->IsPlaying());
  // DoReset clears the flag only.
  EXPECT_TRUE(p->Pause());
  p->DoReset();
  EXPECT_FALSE(p->IsPaused());
  EXPECT_TRUE(system->IsPaused());
}

TEST_F(ParticleScriptsTest, CopiesFollowTheLiveParticles) {
  engine::SceneNode* archetype = engine::SceneNode::Create("Leaf");
  archetype->SetActive(false);
  engine::SceneNode* node = engine::SceneNode::Create("Fx");
  auto* system = node->AddComponent<engine::ParticleSystem>();
  // With automatic play off and the system stopped, the particles come from the Emit calls alone
  // and the counts are exact.
  system->SetPlayOnAwake(false);
  system->Stop();
  system->SetStartSize(2.0f);
  auto* r = node->AddComponent<SceneNodeParticleRenderer>();
  r->archetype = engine::Ref<engine::SceneNode>(archetype);
  system->Emit(10);
  app_.Step();
  ASSERT_EQ(r->ParticleInstances().size(), 10u);
  // The archetype is inactive, so its copies have to be switched on separately.
  EXPECT_TRUE(r->ParticleInstances()[9]->Node()->ActiveInHierarchy());
  EXPECT_EQ(r->ParticleInstances()[0]->LocalScale(), glm::vec3(2.0f));
  EXPECT_EQ(r->ParticleInstances()[4]->Position(), system->Particles()[4].position);
  // Copies are kept when the particle count falls: with 3 live particles, copies 0 to 2 stay
  // active and 3 to 9 are only switched off.
  system->Clear();
  system->Emit(3);
  app_.Step();
  ASSERT_EQ(r->ParticleInstances().size(), 10u);
  for (std::size_t i = 0; i < 10; ++i)
    EXPECT_EQ(r->ParticleInstances()[i]->Node()->ActiveInHierarchy(), i < 3) << i;
  // No more than 256 copies are ever driven.
  system->Emit(300);
  app_.Step();
  EXPECT_EQ(r->ParticleInstances().size(), SceneNodeParticleRenderer::kMaxParticles);
}

}  // namespace
}  // namespace Quarn::Rendering
