// Rendering scripts drawn offscreen and compared with stored frames (checked by eye once). To make
// them again: ORLIN_UPDATE_GOLDEN=1 platform_rendering_tests --gtest_filter='*Golden*'.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>

#include <glm/gtc/quaternion.hpp>

#include "engine/core/gradient.h"
#include "engine/core/scene_node.h"
#include "engine/core/transform.h"
#include "engine/render/camera.h"
#include "engine/render/gl/tests/offscreen_fixture.h"
#include "engine/render/material.h"
#include "engine/render/model.h"
#include "engine/render/render_texture.h"
#include "engine/render/renderer.h"
#include "engine/testing/golden_image.h"
#include "engine/testing/source_dirs.h"
#include "platform/rendering/extended_trail_renderer.h"
#include "platform/rendering/image_effects.h"
#include "platform/rendering/motion_blur.h"
#include "platform/rendering/reflection_fx.h"
#include "platform/rendering/refraction.h"
#include "platform/rendering/spline_renderer.h"

namespace Quarn::Rendering {
namespace {

using engine::Camera;
using engine::SceneNode;

const std::filesystem::path kGolden = engine::testing::TestSourceDir() / "golden";

// The frame is 64 by 64 pixels; the stored images and the pixel read back in the refraction test
// depend on that size.
class RenderingGoldenTest : public engine::OffscreenFixture<64, 64> {
 protected:
  // A camera before three coloured cubes with sharp edges.
  Camera* MakeScene() {
    Camera* camera = SceneNode::Create("Camera")->AddComponent<Camera>();
    camera->SetClearFlags(engine::CameraClearFlags::SolidColor);
    camera->SetBackgroundColor({0.1f, 0.1f, 0.15f, 1});
    camera->GetTransform()->SetPosition({0, 0, -4});
    const glm::vec4 colours[] = {{1, 0.2f, 0.2f, 1}, {0.2f, 1, 0.3f, 1}, {0.3f, 0.4f, 1, 1}};
    for (int i = 0; i < 3; ++i) {
      SceneNode* cube = SceneNode::Create("Cube");
      // The cubes sit at (-1.2, -0.3), (0, 0) and (1.2, 0.3), turned by 0, 20 and 40 degrees, so
      // the effects meet both straight and slanted edges.
      cube->GetTransform()->SetPosition({-1.2f + 1.2f * i, 0.3f * (i - 1), 0});
      cube->GetTransform()->SetRotation(glm::quat(glm::radians(glm::vec3(0, 0, 20.0f * i))));
      cube->AddComponent<engine::MeshFilter>()->SetSharedMesh(engine::Model::CubeMesh());
      // Unlit, so a cube's pixels carry its plain colour; the refraction test computes its
      // expected values from that.
      auto m = std::make_shared<engine::Material>("Unlit/Color");
      m->SetColor(colours[i]);
      cube->AddComponent<engine::MeshRenderer>()->SetSharedMaterial(m);
    }
    return camera;
  }
  // Renders the frame itself, so a caller must finish its setup and any app steps first. A
  // mismatch is reported with the comparison's own message.
  void ExpectFrame(const char* name) {
    renderer_->RenderFrame();
    const engine::GoldenResult r = engine::GoldenImage::CompareFrame(kGolden / name);
    EXPECT_TRUE(r.matches) << r.message;
    // The chain gives back every temporary it took.
    EXPECT_EQ(engine::RenderTexture::TemporariesInUse(), 0u);
  }
};

TEST_F(RenderingGoldenTest, BlurredFrame) {
  // The effect keeps its default settings, so changing a default also changes this stored frame.
  MakeScene()->Node()->AddComponent<BlurImageEffect>();
  ExpectFrame("blurred_frame.png");
}

TEST_F(RenderingGoldenTest, PixelatedFrame) {
  MakeScene()->Node()->AddComponent<PixelationImageEffect>()->strength = 8;
  ExpectFrame("pixelated_frame.png");
}

// Two effects chain: the pixelated image is blurred, and the camera draws into its own target.
TEST_F(RenderingGoldenTest, ChainedEffectsIntoTargetTexture) {
  Camera* camera = MakeScene();
  // Pixelation has to come before the blur: the other way round, the blocks would be cut from a
  // blurred image and keep their hard edges.
  camera->Node()->AddComponent<PixelationImageEffect>()->strength = 8;
  camera->Node()->AddComponent<BlurImageEffect>();
  // The same size as the frame, so the quad shows the target at one texel per pixel.
  auto target = std::make_shared<engine::RenderTexture>(64, 64);
  camera->SetTargetTexture(target);
  // A second camera shows the target on a quad filling the screen.
  Camera* viewer = SceneNode::Create("Viewer")->AddComponent<Camera>();
  viewer->SetOrthographic(true);
  // The orthographic size is half the view height, so the square view spans -0.5 to 0.5 both ways,
  // exactly the quad below.
  viewer->SetOrthographicSize(0.5f);
  // The viewer draws layer 5 alone, which holds the quad, so the cubes reach the frame through the
  // target and are not drawn a second time.
  viewer->SetCullingMask(1 << 5);
  viewer->GetTransform()->SetPosition({0, 0, -1});
  SceneNode* quad = SceneNode::Create("Quad");
  quad->SetLayer(5);
  auto mesh = std::make_shared<engine::Mesh>();
  mesh->SetVertices({{-0.5f, -0.5f, 0}, {-0.5f, 0.5f, 0}, {0.5f, 0.5f, 0}, {0.5f, -0.5f, 0}});
  mesh->SetUV({{0, 0}, {0, 1}, {1, 1}, {1, 0}});
  mesh->SetTriangles({0, 1, 2, 2, 3, 0});
  quad->AddComponent<engine::MeshFilter>()->SetSharedMesh(mesh);
  auto m = std::make_shared<engine::Material>("Unlit/Texture");
  m->SetMainTexture(target);
  quad->AddComponent<engine::MeshRenderer>()->SetSharedMaterial(m);
  ExpectFrame("pixelated_blurred_target.png");
}

// A trail behind an object moved along a circle, fading and narrowing with age, seen from in
// front (facing the camera's -z).
TEST_F(RenderingGoldenTest, TrailAlongACircle) {
  Camera* camera = SceneNode::Create("Camera")->AddComponent<Camera>();
  camera->SetClearFlags(engine::CameraClearFlags::SolidColor);
  camera->SetBackgroundColor({0.1f, 0.1f, 0.15f, 1});
  camera->GetTransform()->SetPosition({0, 0, -6});
  SceneNode* emitter = SceneNode::Create("Emitter");
  // Inactive until the fields are set: a trail copies its widths when it is created, so widths set
  // later would miss the trail started on activation.
  emitter->SetActive(false);
  auto* trail = emitter->AddComponent<ExtendedTrailRenderer>();
  trail->time = 1.0f;
  trail->startWidth = 0.6f;
  trail->endWidth = 0.1f;
  trail->minVertexDistance = 0.05f;
  // The gradient is read by age: 0 is the newest sample, orange and opaque, and 1 the oldest, pink
  // with alpha 0.1.
  trail->gradient =
      engine::Gradient({{{1, 0.8f, 0.2f}, 0}, {{0.9f, 0.2f, 0.6f}, 1}}, {{1, 0}, {0.1f, 1}});
  trail->material = std::make_shared<engine::Material>("Unlit/Color");
  trail->material->SetRenderQueue(engine::Material::kTransparentQueue);
  emitter->SetActive(true);
  // Each step moves the emitter about 0.2 units, above the 0.05 minimum, so each adds a sample.
  // The 46 steps last about 1.5 seconds against a lifetime of 1, so the oldest samples have
  // expired and roughly the last 3 radians of the arc are left.
  for (int i = 0; i <= 45; ++i) {
    const float a = 0.1f * static_cast<float>(i);
    emitter->GetTransform()->SetPosition({std::cos(a) * 2, std::sin(a) * 2, 0});
    app_.Step(1, 1.0 / 30);
  }
  ExpectFrame("trail_circle.png");
}

// A Catmull-Rom ribbon through five points, its ends faded.
TEST_F(RenderingGoldenTest, RibbonWithFadedEnds) {
  Camera* camera = SceneNode::Create("Camera")->AddComponent<Camera>();
  camera->SetClearFlags(engine::CameraClearFlags::SolidColor);
  camera->SetBackgroundColor({0.1f, 0.1f, 0.15f, 1});
  camera->GetTransform()->SetPosition({0, 0, -6});
  SceneNode* node = SceneNode::Create("Ribbon");
  auto* ribbon = node->AddComponent<SplineRenderer>();
  // The curve runs through the inner points, from (-2.5, -1, 0) to (2.5, 1, 0); the first and last
  // points only shape the direction at its ends.
  ribbon->Points() = {{-4, -2, 0}, {-2.5f, -1, 0}, {-1, 1.5f, 0},
                      {1, -1, 0},  {2.5f, 1, 0},   {4, 2, 0}};
  ribbon->steps = 40;
  ribbon->width = 0.5f;
  // Fades are measured along the curve: 0.75 units from the start the alpha is 0.75 / 1.5 = 0.5.
  ribbon->fadeInDistance = 1.5f;
  ribbon->fadeOutDistance = 1.5f;
  ribbon->SetColor({0.3f, 0.9f, 1.0f, 1});
  auto material = std::make_shared<engine::Material>("Unlit/Color");
  material->SetRenderQueue(engine::Material::kTransparentQueue);
  ribbon->MeshRenderer()->SetSharedMaterial(material);
  // The ribbon's mesh is built during an app step, and ExpectFrame only renders, so without this
  // step there would be nothing to draw.
  app_.Step();
  ExpectFrame("ribbon_faded.png");
}

// A mirrored floor under a coloured cube: the reflection camera renders the cube mirrored about
// the floor into the floor's reflection texture.
TEST_F(RenderingGoldenTest, MirroredPlaneReflectsACube) {
  Camera* camera = SceneNode::Create("Main")->AddComponent<Camera>();
  camera->Node()->SetTag("MainCamera");
  camera->SetClearFlags(engine::CameraClearFlags::SolidColor);
  camera->SetBackgroundColor({0.1f, 0.1f, 0.15f, 1});
  camera->GetTransform()->SetPosition({0, 1.6f, -4});
  // Pitched down by 22 degrees from a height of 1.6, the view axis meets the floor about 4 units
  // ahead, close to the origin beneath the cube.
  camera->GetTransform()->SetRotation(glm::quat(glm::radians(glm::vec3(22, 0, 0))));
  camera->Node()->SetActive(false);
  auto* fx = camera->Node()->AddComponent<ReflectionFx>();
  // Only layer 0 is reflected. The floor is put in layer 4 below, which keeps it out of its own
  // reflection.
  fx->reflectionMask = 1 << 0;
  fx->quality = ReflectionFx::Quality::Ultra;
  // Slightly darker than the main background, so the empty part of the reflection differs from the
  // sky above the floor.
  fx->clearColor = {0.05f, 0.05f, 0.1f, 1};
  auto mirror = std::make_shared<engine::Material>("FX/MirrorReflection");
  mirror->SetColor({0.8f, 0.85f, 0.9f, 1});
  fx->reflectiveMaterials = {mirror};
  camera->Node()->SetActive(true);

  SceneNode* floor = SceneNode::Create("Floor");
  floor->SetLayer(4);
  auto plane = std::make_shared<engine::Mesh>();
  plane->SetVertices({{-3, 0, -3}, {-3, 0, 3}, {3, 0, 3}, {3, 0, -3}});
  plane->SetTriangles({0, 1, 2, 2, 3, 0});
  floor->AddComponent<engine::MeshFilter>()->SetSharedMesh(plane);
  floor->AddComponent<engine::MeshRenderer>()->SetSharedMaterial(mirror);
  floor->AddComponent<ReflectiveObject>();

  SceneNode* cube = SceneNode::Create("Cube");
  cube->GetTransform()->SetPosition({0, 0.7f, 0});
  cube->GetTransform()->SetRotation(glm::quat(glm::radians(glm::vec3(0, 35, 0))));
  cube->AddComponent<engine::MeshFilter>()->SetSharedMesh(engine::Model::CubeMesh());
  auto red = std::make_shared<engine::Material>("Standard");
  red->SetColor({0.9f, 0.3f, 0.2f, 1});
  cube->AddComponent<engine::MeshRenderer>()->SetSharedMaterial(red);

  // The reflection camera is created and its texture bound in this step, so both can be checked
  // before the frame is drawn.
  app_.Step();
  ASSERT_NE(fx->ReflectionCamera(), nullptr);
  EXPECT_EQ(mirror->GetTexture("_ReflectionTex"), fx->ReflectionCamera()->TargetTexture());
  ExpectFrame("mirrored_plane_cube.png");
}

// A cube moving fast to the right, smeared along its motion by the velocity-buffer blur.
TEST_F(RenderingGoldenTest, MotionBlurredCube) {
  SceneNode* cube = SceneNode::Create("Cube");
  cube->AddComponent<engine::MeshFilter>()->SetSharedMesh(engine::Model::CubeMesh());
  auto m = std::make_shared<engine::Material>("Unlit/Color");
  m->SetColor({1, 0.8f, 0.2f, 1});
  cube->AddComponent<engine::MeshRenderer>()->SetSharedMaterial(m);
  Camera* camera = SceneNode::Create("Main")->AddComponent<Camera>();
  camera->SetClearFlags(engine::CameraClearFlags::SolidColor);
  camera->SetBackgroundColor({0.1f, 0.1f, 0.15f, 1});
  camera->GetTransform()->SetPosition({0, 0, -5});
  camera->Node()->SetActive(false);
  auto* fx = camera->Node()->AddComponent<SSVBMotionBlurEffect>();
  fx->maxVelocity = 30;
  fx->velocityScale = 10;
  fx->numSamples = 12;
  camera->Node()->SetActive(true);
  // This first frame records the cube at the origin. The blur needs a change of position between
  // two frames, so without it the move below would produce no smear.
  renderer_->RenderFrame();
  cube->GetTransform()->SetPosition({0.6f, 0, 0});
  ExpectFrame("motion_blurred_cube.png");
}

// A tinted glass pane over the scene: drawn with the copy of the image behind it, darkened.
TEST_F(RenderingGoldenTest, RefractingPaneShowsTheGrabbedImage) {
  Camera* camera = MakeScene();
  SceneNode* glass = SceneNode::Create("Glass");
  // The pane spans x from -0.4 to 1.6 at z = -1, between the camera and the cubes, so it covers
  // the centre of the frame and leaves the left cube untinted for comparison.
  glass->GetTransform()->SetPosition({0.6f, 0, -1});
  auto mesh = std::make_shared<engine::Mesh>();
  mesh->SetVertices({{-1, -0.8f, 0}, {-1, 0.8f, 0}, {1, 0.8f, 0}, {1, -0.8f, 0}});
  mesh->SetTriangles({0, 1, 2, 2, 3, 0});
  glass->AddComponent<engine::MeshFilter>()->SetSharedMesh(mesh);
  auto m = std::make_shared<engine::Material>("FX/Refraction");
  m->SetColor({0.5f, 0.6f, 1.0f, 1});
  // The image is grabbed after the skybox, so the pane must draw later, with the transparent
  // materials; drawn among the opaque ones it would come before the copy exists.
  m->SetRenderQueue(engine::Material::kTransparentQueue);
  glass->AddComponent<engine::MeshRenderer>()->SetSharedMaterial(m);
  glass->AddComponent<Refraction>();
  ExpectFrame("refracting_pane.png");
  // The green cube behind the pane, tinted: (0.2, 1, 0.3) x (0.5, 0.6, 1).
  const glm::ivec4 behind = engine::PixelAt(32, 32);
  // Green is 1 * 0.6 * 255 = 153 and red 0.2 * 0.5 * 255 = 25.5, rounded to 26. The margin of 8
  // allows for small differences in rasterizing and rounding.
  EXPECT_NEAR(behind.g, 153, 8) << behind.r << " " << behind.g << " " << behind.b;
  EXPECT_NEAR(behind.r, 26, 8);
  EXPECT_EQ(camera->GetCommandBuffers(engine::CameraEvent::AfterSkybox).size(), 1u);
}

}  // namespace
}  // namespace Quarn::Rendering
