// Whole frames compared with stored images the renderer made (checked by eye once). To make
// them again: ORLIN_UPDATE_GOLDEN=1 engine_render_gl_tests --gtest_filter='GoldenFrame*'.
#include <gtest/gtest.h>

#include <filesystem>

#include <glm/gtc/quaternion.hpp>

#include "engine/core/scene_node.h"
#include "engine/core/transform.h"
#include "engine/particles/particle_system.h"
#include "engine/render/camera.h"
#include "engine/render/gl/frame_renderer.h"
#include "engine/render/gl/tests/offscreen_fixture.h"
#include "engine/render/light.h"
#include "engine/render/material.h"
#include "engine/render/model.h"
#include "engine/render/renderer.h"
#include "engine/render/screen.h"
#include "engine/render/sprite_renderer.h"
#include "engine/testing/golden_image.h"
#include "engine/testing/headless_app.h"
#include "engine/testing/source_dirs.h"

namespace engine {
namespace {

const std::filesystem::path kGolden = engine::testing::TestSourceDir() / "golden";

class GoldenFrameTest : public OffscreenFixture<64, 64> {
 protected:
  // Draws the scene as it stands and compares that picture with the stored one. CompareFrame is
  // given only a path, so RenderFrame has to run first to fill the frame buffer it reads. Nothing
  // here advances time: a test whose scene changes with time must step the app itself beforehand.
  void ExpectFrame(const char* name) {
    renderer_->RenderFrame();
    const GoldenResult r = GoldenImage::CompareFrame(kGolden / name);
    EXPECT_TRUE(r.matches) << r.message;
  }
  // Position and projection stay at their defaults for the test to set; the solid clear gives each
  // stored image the same background.
  Camera* MakeCamera() {
    Camera* camera = SceneNode::Create("Camera")->AddComponent<Camera>();
    camera->SetClearFlags(CameraClearFlags::SolidColor);
    camera->SetBackgroundColor({0.2f, 0.25f, 0.3f, 1});
    return camera;
  }
};

TEST_F(GoldenFrameTest, LitMesh) {
  Camera* camera = MakeCamera();
  camera->GetTransform()->SetPosition({0, 0, -3});
  SceneNode* cube = SceneNode::Create("Cube");
  // Turned about two axes so that several faces show, each at its own angle to the light.
  cube->GetTransform()->SetRotation(glm::quat(glm::radians(glm::vec3(30, 40, 0))));
  cube->AddComponent<MeshFilter>()->SetSharedMesh(Model::CubeMesh());
  auto material = std::make_shared<Material>("Standard");
  material->SetColor({0.9f, 0.5f, 0.2f, 1});
  cube->AddComponent<MeshRenderer>()->SetSharedMaterial(material);
  SceneNode* light = SceneNode::Create("Light");
  // A light shines along its node's +z. Pitched by 50 and then turned by -30 degrees, that axis
  // becomes about (-0.32, -0.77, 0.56): down, to the left and away from the camera.
  light->GetTransform()->SetRotation(glm::quat(glm::radians(glm::vec3(50, -30, 0))));
  light->AddComponent<Light>();
  ExpectFrame("lit_mesh.png");
}

TEST_F(GoldenFrameTest, TintedSprites) {
  Camera* camera = MakeCamera();
  camera->SetOrthographic(true);
  // Half the view's height: 2 units over 64 pixels, so 32 pixels a unit.
  camera->SetOrthographicSize(1);
  camera->GetTransform()->SetPosition({0, 0, -1});
  // A 4 x 4 checker with a transparent corner, drawn twice overlapping: the second half
  // transparent and tinted.
  auto texture = std::make_shared<Texture2D>(4, 4);
  for (int y = 0; y < 4; ++y)
    for (int x = 0; x < 4; ++x)
      texture->SetPixel(
          x, y, (x + y) % 2 ? glm::u8vec4(250, 250, 250, 255) : glm::u8vec4(30, 120, 60, 255));
  // Has to follow the loop, which gave this texel (3 + 3 is even) the opaque green. Row 0 is the
  // bottom one, so the hole is at the top right.
  texture->SetPixel(3, 3, {0, 0, 0, 0});
  auto sprite = Sprite::FromTexture(texture);
  // The camera looks along +z from z = -1, so the second sprite, at z = -0.1, is the nearer one
  // and blends over the first.
  const glm::vec3 places[] = {{-0.25f, -0.25f, 0}, {0.25f, 0.25f, -0.1f}};
  for (int i = 0; i < 2; ++i) {
    SceneNode* node = SceneNode::Create("Sprite");
    node->GetTransform()->SetPosition(places[i]);
    node->GetTransform()->SetLocalScale(glm::vec3(25));
    SpriteRenderer* r = node->AddComponent<SpriteRenderer>();
    r->SetSprite(sprite);
    if (i == 1) r->SetColor({1, 0.6f, 0.6f, 0.6f});
  }
  ExpectFrame("tinted_sprites.png");
}

// Particles rising from a point, turning from yellow to transparent red and growing with age.
TEST_F(GoldenFrameTest, ParticlesWithColourOverLifetime) {
  Camera* camera = MakeCamera();
  camera->GetTransform()->SetPosition({0, 0, -6});
  SceneNode* node = SceneNode::Create("Fx");
  node->GetTransform()->SetPosition({0, -1.5f, 0});
  // Particles leave along the node's +z; -90 degrees about x turns that axis to world +y, which
  // makes them rise.
  node->GetTransform()->SetRotation(glm::quat(glm::radians(glm::vec3(-90, 0, 0))));
  auto* fx = node->AddComponent<ParticleSystem>();
  fx->SetStartSpeed(1.5f);
  fx->SetStartLifetime(2.0f);
  fx->SetRateOverTime(12.0f);
  fx->SetStartSize(0.5f);
  fx->SetColorOverLifetimeEnabled(true);
  // Colour keys first, then alpha keys, each a value with its time from 0 (birth) to 1 (death).
  // Alpha falls from 1 to 0 while the colour reddens.
  fx->SetColorOverLifetime(Gradient({{{1, 1, 0.2f}, 0}, {{1, 0.1f, 0.1f}, 1}}, {{1, 0}, {0, 1}}));
  fx->SetSizeOverLifetimeEnabled(true);
  fx->SetSizeOverLifetime(0.5f, 2.0f);
  // 90 fixed steps make 1.5 s, short of the 2 s lifetime, so no particle has died yet: about 18
  // are alive at 12 a second, and the oldest has risen some 1.5 * 1.5 = 2.25 units.
  app_.Step(90, 1.0 / 60.0);
  ExpectFrame("particles_colour_over_lifetime.png");
}

}  // namespace
}  // namespace engine
