// Particles drawn inside the UI: baked into the canvas's mesh in the node's space, with a trail
// companion, their texture, and renderers sorted in front of their canvas.
#include <gtest/gtest.h>

#include "engine/render/material.h"
#include "engine/render/sprite.h"
#include "engine/testing/headless_app.h"
#include "engine/ui/tests/ui_test_scene.h"
#include "ui_framework/effects/ui_particle_system.h"

namespace Quarn {
namespace {

// Builds a node carrying an idle particle system, the engine's renderer for it and the UI renderer
// under test, so that each test places its particles by hand. The UI renderer is added last
// because its enable hook looks the other two up on the node.
class UiParticlesTest : public ::testing::Test {
 protected:
  UiParticlesTest() {
    node_ = ui_.Element("sparkles", {100, 50, 20, 20});
    system_ = node_->AddComponent<engine::ParticleSystem>();
    system_->SetPlayOnAwake(false);
    system_->Stop();
    // Far longer than the one second of age that Put gives its particle, so the few steps of a
    // test do not use it up.
    system_->SetStartLifetime(100.0f);
    renderer_ = node_->AddComponent<engine::ParticleSystemRenderer>();
    ui_renderer_ = node_->AddComponent<UIParticleSystemRenderer>();
  }
  // One particle at a world position, flying at `velocity`, a second old.
  void Put(glm::vec3 at, glm::vec3 velocity = glm::vec3(0.0f)) {
    engine::ParticleSystem::Particle p;
    p.position = at;
    p.velocity = velocity;
    p.age = 1.0f;
    p.startSize = 4.0f;
    // Each call leaves this particle as the whole set: the first test calls Put three times and
    // still expects four vertices.
    system_->SetParticles(std::span<const engine::ParticleSystem::Particle>(&p, 1));
  }

  engine::HeadlessApp app_;
  engine::testing_ui::UiScene ui_;
  engine::SceneNode* node_ = nullptr;
  engine::ParticleSystem* system_ = nullptr;
  engine::ParticleSystemRenderer* renderer_ = nullptr;
  UIParticleSystemRenderer* ui_renderer_ = nullptr;
};

TEST_F(UiParticlesTest, ParticlesAreBakedIntoTheGraphicInTheNodesSpace) {
  app_.Step();
  EXPECT_EQ(ui_renderer_->Mesh().CurrentVertCount(), 0) << "no particles: an empty mesh";
  // UpdateParticlesMesh switches the renderer off before it returns for an empty system, so this
  // holds without a single particle.
  EXPECT_FALSE(renderer_->Enabled()) << "the system's own renderer is off while the game runs";

  const struct {
    engine::ParticleSystemSimulationSpace space;
  } cases[] = {{engine::ParticleSystemSimulationSpace::World},
               {engine::ParticleSystemSimulationSpace::Local},
               {engine::ParticleSystemSimulationSpace::Custom}};
  // In this frame the particle at (105, 60) lies at (75, 20). The bake adds (30, 40) back and
  // takes off the node's corner (100, 50), which gives the same (5, 10) as the other two spaces.
  engine::SceneNode* custom = engine::SceneNode::Create("space");
  custom->GetTransform()->SetPosition({30, 40, 0});
  system_->SetCustomSimulationSpace(custom->GetTransform());
  for (const auto& c : cases) {
    system_->SetSimulationSpace(c.space);
    Put({105, 60, 0});  // 5 right of and 10 above the node's corner
    app_.Step();
    const engine::VertexHelper& mesh = ui_renderer_->Mesh();
    // This must stop the test on failure, because vertices 0 and 2 are read next.
    ASSERT_EQ(mesh.CurrentVertCount(), 4) << static_cast<int>(c.space);
    // Vertices 0 and 2 are opposite corners of the quad, so their mean is its centre and their
    // difference in x is its width, the start size of 4.
    const glm::vec3 centre = (mesh.Vertices()[0].position + mesh.Vertices()[2].position) * 0.5f;
    EXPECT_NEAR(centre.x, 5.0f, 1e-3f) << static_cast<int>(c.space) << ": in the node's space";
    EXPECT_NEAR(centre.y, 10.0f, 1e-3f) << static_cast<int>(c.space);
    EXPECT_NEAR(mesh.Vertices()[2].position.x - mesh.Vertices()[0].position.x, 4.0f, 1e-3f);
  }
  system_->Clear();
  // The count is 0 now but the last bake drew one particle, so this step still rebuilds the mesh,
  // this time empty.
  app_.Step();
  EXPECT_EQ(ui_renderer_->Mesh().CurrentVertCount(), 0) << "the last particle gone";
}

TEST_F(UiParticlesTest, TrailsGetACompanionThatIsSwitchedOffWithThem) {
  system_->SetTrailsEnabled(true);
  Put({110, 60, 0}, {5, 0, 0});
  app_.Step();
  UIParticleSystemRenderer* trail = ui_renderer_->TrailRenderer();
  ASSERT_NE(trail, nullptr);
  EXPECT_TRUE(trail->IsTrail());
  EXPECT_EQ(trail->Node()->Parent(), node_);
  EXPECT_TRUE(trail->IsActiveAndEnabled());
  // The companion's node has no particle system of its own; the reference was handed over by its
  // owner.
  EXPECT_EQ(trail->CachedParticleSystem(), system_);
  // The companion was added while the pump walked a copy of its list, so its first
  // UpdateParticlesMesh call comes with this step.
  app_.Step();
  EXPECT_EQ(trail->Mesh().CurrentVertCount(), 4) << "the streak";
  EXPECT_EQ(ui_renderer_->Mesh().CurrentVertCount(), 4) << "the particle";
  EXPECT_EQ(node_->ChildCount(), 1u);

  system_->SetTrailsEnabled(false);
  app_.Step();
  EXPECT_FALSE(trail->Enabled()) << "off, not destroyed";
  system_->SetTrailsEnabled(true);
  app_.Step();
  EXPECT_EQ(ui_renderer_->TrailRenderer(), trail) << "the same companion again";
  EXPECT_EQ(node_->ChildCount(), 1u);
}

TEST_F(UiParticlesTest, EachEnableMakesAFreshMeshAndTheTextureFollowsTheSystem) {
  // The id is kept rather than the pointer, since a new mesh could be allocated at the address of
  // the freed one.
  const std::int64_t first = ui_renderer_->ParticlesMesh()->InstanceId();
  ui_renderer_->SetEnabled(false);
  EXPECT_EQ(ui_renderer_->ParticlesMesh(), nullptr);
  ui_renderer_->SetEnabled(true);
  ASSERT_NE(ui_renderer_->ParticlesMesh(), nullptr);
  EXPECT_NE(ui_renderer_->ParticlesMesh()->InstanceId(), first);

  auto material = std::make_shared<engine::Material>();
  renderer_->SetSharedMaterial(material);
  EXPECT_EQ(ui_renderer_->MainTexture(), nullptr) << "no _MainTex: the UI's white";
  auto picture = std::make_shared<engine::Texture2D>(2, 2);
  // While playing, MainTexture reads GetMaterial, so the picture has to be set on that material.
  renderer_->GetMaterial()->SetTexture("_MainTex", picture);
  EXPECT_EQ(ui_renderer_->MainTexture(), picture) << "the renderer's own material in play";

  auto sheet = std::make_shared<engine::Texture2D>(4, 4);
  system_->AddTextureSheetSprite(engine::Sprite::FromTexture(sheet));
  system_->SetTextureSheetEnabled(true);
  // An enabled sheet with a sprite in its list is not enough; the mode must be Sprites as well.
  EXPECT_EQ(ui_renderer_->MainTexture(), picture) << "a grid sheet keeps the material's";
  system_->SetTextureSheetMode(engine::ParticleSystemAnimationMode::Sprites);
  EXPECT_EQ(ui_renderer_->MainTexture(), sheet) << "the first sprite's texture";
}

TEST_F(UiParticlesTest, RenderersSortJustInFrontOfTheirCanvas) {
  auto* canvas = ui_.canvas->GetComponent<engine::Canvas>();
  canvas->SetSortingOrder(5);
  canvas->SetSortingLayerName("UI");
  engine::SceneNode* fx = ui_.Element("fx", {0, 0, 10, 10});
  auto* own = fx->AddComponent<engine::MeshRenderer>();
  engine::SceneNode* child = engine::SceneNode::Create("child", fx);
  auto* below = child->AddComponent<engine::MeshRenderer>();
  child->SetActive(false);
  // Adding the component already sorts through its awake hook, so no explicit call is needed
  // before the checks.
  auto* sorter = fx->AddComponent<UIParticleSystem>();
  EXPECT_EQ(own->SortingOrder(), 6) << "canvas order 5, offset 1";
  EXPECT_EQ(below->SortingOrder(), 6) << "inactive children too";
  EXPECT_EQ(below->SortingLayerName(), "UI");

  sorter->includeChildren = false;
  sorter->offset = 3;
  // Set to a value the sorter would not produce (5 + 3 = 8), so an unchanged 0 proves that the
  // child was skipped.
  below->SetSortingOrder(0);
  sorter->UpdateSortingOrder();
  EXPECT_EQ(own->SortingOrder(), 8);
  EXPECT_EQ(below->SortingOrder(), 0) << "only the node's own renderer";

  // Moved out of every canvas, nothing changes.
  fx->SetParent(nullptr);
  own->SetSortingOrder(1);
  sorter->UpdateSortingOrder();
  EXPECT_EQ(own->SortingOrder(), 1);
}

}  // namespace
}  // namespace Quarn
