/*
 * Checks the planar reflection effect in three stages: the matrix helpers as plain arithmetic, the
 * component's camera and texture through a headless app, and the view handed to a recording back
 * end. The fixture makes one tagged main camera, adds the effect to it and lays small triangles in
 * the world as reflective surfaces. A single app step then makes the effect react, and the results
 * are read back through the reflection camera, the material's texture slot or the recorder.
 */
#include "platform/rendering/reflection_fx.h"

#include <gtest/gtest.h>

#include <glm/gtc/matrix_transform.hpp>

#include "engine/core/scene_node.h"
#include "engine/core/transform.h"
#include "engine/render/graphics.h"
#include "engine/render/render_texture.h"
#include "engine/render/renderer.h"
#include "engine/render/screen.h"
#include "engine/testing/headless_app.h"

namespace Quarn::Rendering {
namespace {

TEST(ReflectionMathTest, MirrorsAboutThePlaneAndClipsAtIt) {
  // The plane y = 1 (n = up, d = -1).
  const glm::mat4 m = ReflectionFx::ReflectionMatrix({0, 1, 0, -1});
  // The signed distance of (2, 3, 4) from the plane is 3 - 1 = 2, so y moves down by twice that, 3
  // - 4 = -1, while x and z stay.
  EXPECT_EQ(glm::vec3(m * glm::vec4(2, 3, 4, 1)), glm::vec3(2, -1, 4));
  EXPECT_EQ(glm::vec3(m * glm::vec4(0, 1, 0, 1)), glm::vec3(0, 1, 0));
  // The oblique projection's near plane is the clip plane: a point on it lands on NDC z = -1,
  // a point in front of it inside the depth range.
  const glm::mat4 p = glm::perspective(glm::radians(60.0f), 1.5f, 0.3f, 100.0f);
  // The two points tested below give 0 + 0.2 * -10 + 2 = 0, on the plane, and 1 + 0.2 * -10 + 2 =
  // 1, on its positive side.
  const glm::vec4 clip(0, 1, 0.2f, 2);  // y + 0.2 z + 2 = 0 (camera space)
  const glm::mat4 o = ReflectionFx::ObliqueProjection(p, clip);
  const glm::vec4 on = o * glm::vec4(0.5f, 0, -10, 1);
  EXPECT_NEAR(on.z / on.w, -1.0f, 1e-4f);
  const glm::vec4 ahead = o * glm::vec4(0, 1, -10, 1);
  EXPECT_GT(ahead.z / ahead.w, -1.0f);
  EXPECT_LT(ahead.z / ahead.w, 1.0f);
}

class ReflectionFxTest : public ::testing::Test {
 protected:
  ReflectionFxTest() {
    // The resolution is global state: the expected texture sizes are fractions of it, and the
    // destructor resets it so that it does not leak into other tests.
    engine::Screen::SetResolution(1280, 720);
    camera_ = engine::SceneNode::Create("Main")->AddComponent<engine::Camera>();
    camera_->Node()->SetTag("MainCamera");
    camera_->GetTransform()->SetPosition({0, 2, -5});
  }
  ~ReflectionFxTest() override { engine::Screen::Reset(); }
  // The node is inactive while the component is added, so the quality, the material and its
  // initial texture are in place when the effect is enabled and remembers what to restore.
  ReflectionFx* AddFx(ReflectionFx::Quality q) {
    camera_->Node()->SetActive(false);
    auto* fx = camera_->Node()->AddComponent<ReflectionFx>();
    fx->quality = q;
    material_ = std::make_shared<engine::Material>("FX/MirrorReflection");
    material_->SetTexture("_ReflectionTex", initial_);
    fx->reflectiveMaterials = {material_};
    camera_->Node()->SetActive(true);
    return fx;
  }
  engine::SceneNode* AddSurface(const glm::vec3& at) {
    engine::SceneNode* s = engine::SceneNode::Create("Water");
    s->GetTransform()->SetPosition(at);
    auto mesh = std::make_shared<engine::Mesh>();
    mesh->SetVertices({{-1, 0, -1}, {-1, 0, 1}, {1, 0, 1}});
    mesh->SetTriangles({0, 1, 2});
    s->AddComponent<engine::MeshFilter>()->SetSharedMesh(mesh);
    s->AddComponent<engine::MeshRenderer>();
    s->AddComponent<ReflectiveObject>();
    return s;
  }

  // Declared first, so the app exists before the constructor body creates nodes and is destroyed
  // after the material and texture below.
  engine::HeadlessApp app_;
  engine::Camera* camera_;
  std::shared_ptr<engine::Material> material_;
  std::shared_ptr<engine::Texture> initial_ = std::make_shared<engine::Texture2D>(2, 2);
};

// With the surface out of view, the step must neither create a camera nor touch the material's
// texture.
TEST_F(ReflectionFxTest, NoVisibleSurfaceNoCamera) {
  ReflectionFx* fx = AddFx(ReflectionFx::Quality::Medium);
  AddSurface({0, 0, -50});  // behind the camera
  app_.Step();
  EXPECT_EQ(fx->ReflectionCamera(), nullptr);
  EXPECT_EQ(material_->GetTexture("_ReflectionTex"), initial_);
}

TEST_F(ReflectionFxTest, TextureSizeFollowsTheQuality) {
  struct Case {
    ReflectionFx::Quality quality;
    int width, height;
  };
  // Low divides 1280 by 720 by four, Medium by two, and Ultra keeps it. The cast value 9 expects
  // the same 640 by 360 as Medium.
  for (const Case& c :
       {Case{ReflectionFx::Quality::Low, 320, 180}, Case{ReflectionFx::Quality::Medium, 640, 360},
        Case{ReflectionFx::Quality::Ultra, 1280, 720},
        Case{static_cast<ReflectionFx::Quality>(9), 640, 360}}) {
    ReflectionFx* fx = AddFx(c.quality);
    engine::SceneNode* s = AddSurface({0, 0, 0});
    app_.Step();
    ASSERT_NE(fx->ReflectionCamera(), nullptr) << static_cast<int>(c.quality);
    const auto& t = fx->ReflectionCamera()->TargetTexture();
    EXPECT_EQ(t->Width(), c.width);
    EXPECT_EQ(t->Height(), c.height);
    EXPECT_EQ(material_->GetTexture("_ReflectionTex"), t);
    // Disabling gives the remembered texture back and drops the camera.
    fx->SetEnabled(false);
    EXPECT_EQ(material_->GetTexture("_ReflectionTex"), initial_);
    // Both objects go at once, so the next case starts with a single effect and a single surface.
    engine::Object::DestroyImmediate(fx);
    engine::Object::DestroyImmediate(s);
  }
}

// A back end that records the view it is asked to render.
struct Recorder : engine::RenderBackend {
  void Blit(const std::shared_ptr<engine::RenderTexture>&,
            const std::shared_ptr<engine::RenderTexture>&, const engine::Material*) override {}
  void BlitMultiTap(const std::shared_ptr<engine::RenderTexture>&,
                    const std::shared_ptr<engine::RenderTexture>&, const engine::Material&,
                    std::span<const glm::vec2>) override {}
  // The view and the culling flag are copied during the call, because the flag is global and is
  // expected to be back to false once the step ends.
  void RenderCamera(engine::Camera& c) override {
    view = c.WorldToCameraMatrix();
    inverted = engine::Graphics::InvertCulling();
    ++renders;
  }
  glm::mat4 view{1.0f};
  bool inverted = false;
  int renders = 0;
};

TEST_F(ReflectionFxTest, MirroredViewFromAboveAndBelow) {
  Recorder recorder;
  engine::Graphics::Install(&recorder);
  ReflectionFx* fx = AddFx(ReflectionFx::Quality::Low);
  // The expected points below assume a mirror at exactly y = 0, which needs a zero offset.
  fx->clipPlaneOffset = 0;
  AddSurface({0, 0, 0});
  camera_->GetTransform()->LookAt({0, 0, 0});
  app_.Step();
  ASSERT_EQ(recorder.renders, 1);
  // A mirrored view reverses triangle winding, so culling has to be inverted while the reflection
  // renders and restored for ordinary drawing.
  EXPECT_TRUE(recorder.inverted);
  EXPECT_FALSE(engine::Graphics::InvertCulling());
  // The mirrored camera sees the world point (0, 1, 0) where the source sees (0, -1, 0).
  const glm::mat4 source = camera_->WorldToCameraMatrix();
  const glm::vec3 seen = glm::vec3(recorder.view * glm::vec4(0, 1, 0, 1));
  const glm::vec3 expected = glm::vec3(source * glm::vec4(0, -1, 0, 1));
  EXPECT_NEAR(glm::distance(seen, expected), 0.0f, 1e-4f);
  // From below the surface the normal flips; the mirror is the same plane.
  camera_->GetTransform()->SetPosition({0, -2, -5});
  camera_->GetTransform()->LookAt({0, 0, 0});
  app_.Step();
  ASSERT_EQ(recorder.renders, 2);
  const glm::vec3 seenBelow = glm::vec3(recorder.view * glm::vec4(0, -1, 0, 1));
  const glm::vec3 expectedBelow = glm::vec3(camera_->WorldToCameraMatrix() * glm::vec4(0, 1, 0, 1));
  EXPECT_NEAR(glm::distance(seenBelow, expectedBelow), 0.0f, 1e-4f);
  engine::Graphics::Uninstall(&recorder);
}

}  // namespace
}  // namespace Quarn::Rendering
