#include "engine/render/gl/frame_renderer.h"
#include "engine/render/gl/tests/offscreen_fixture.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include <glm/gtc/quaternion.hpp>

#include "engine/core/scene_node.h"
#include "engine/core/transform.h"
#include "engine/particles/particle_system.h"
#include "engine/render/camera.h"
#include "engine/render/light.h"
#include "engine/render/material.h"
#include "engine/render/render_texture.h"
#include "engine/render/renderer.h"
#include "engine/render/screen.h"
#include "engine/render/screen_capture.h"
#include "engine/render/sprite_renderer.h"
#include "engine/testing/headless_app.h"
#include "engine/ui/canvas.h"
#include "engine/ui/canvas_update_registry.h"
#include "engine/ui/graphics/image.h"

namespace engine {
namespace {

constexpr int kWidth = 40, kHeight = 60;

void ExpectColour(const glm::ivec4& actual, const glm::ivec4& expected, int tolerance = 3) {
  for (int c = 0; c < 4; ++c)
    EXPECT_NEAR(actual[c], expected[c], tolerance)
        << "channel " << c << " of (" << actual.r << "," << actual.g << "," << actual.b << ","
        << actual.a << ")";
}

std::shared_ptr<Mesh> Quad(float size = 1.0f) {
  auto mesh = std::make_shared<Mesh>();
  const float s = size / 2;
  mesh->SetVertices({{-s, -s, 0}, {s, -s, 0}, {s, s, 0}, {-s, s, 0}});
  mesh->SetUV({{0, 0}, {1, 0}, {1, 1}, {0, 1}});
  // Clockwise as the camera sees it: the front (and the normals) face the camera.
  mesh->SetTriangles({0, 3, 2, 0, 2, 1});
  mesh->RecalculateNormals();
  return mesh;
}

class FrameRendererTest : public OffscreenFixture<kWidth, kHeight> {
 protected:
  // An orthographic camera at the origin looking along +z; the view is 2 units high.
  Camera* MakeCamera(glm::vec4 background, float depth = 0, Rect viewport = Rect(0, 0, 1, 1)) {
    SceneNode* node = SceneNode::Create("Camera");
    Camera* camera = node->AddComponent<Camera>();
    camera->SetOrthographic(true);
    camera->SetOrthographicSize(1.0f);
    camera->SetClearFlags(CameraClearFlags::SolidColor);
    camera->SetBackgroundColor(background);
    camera->SetDepth(depth);
    camera->SetViewportRect(viewport);
    return camera;
  }

  MeshRenderer* MakeQuad(std::shared_ptr<Material> material, float z, float size = 1.0f) {
    SceneNode* node = SceneNode::Create("Quad");
    node->GetTransform()->SetPosition({0, 0, z});
    node->AddComponent<MeshFilter>()->SetSharedMesh(Quad(size));
    MeshRenderer* r = node->AddComponent<MeshRenderer>();
    r->SetSharedMaterial(std::move(material));
    return r;
  }

  static std::shared_ptr<Material> Coloured(glm::vec4 colour, int queue = Material::kGeometryQueue,
                                            const char* shader = "Unlit/Color") {
    auto m = std::make_shared<Material>(shader);
    m->SetColor(colour);
    m->SetRenderQueue(queue);
    return m;
  }
};

TEST_F(FrameRendererTest, CamerasDrawInDepthOrderWithTheirClearFlags) {
  struct Case {
    const char* name;
    float fullDepth, leftDepth;
    CameraClearFlags leftFlags;
    glm::ivec4 left, right;
  };
  const Case cases[] = {
      {"left half drawn last",
       0,
       1,
       CameraClearFlags::SolidColor,
       {0, 255, 0, 255},
       {255, 0, 0, 255}},
      {"full view drawn last covers it",
       1,
       0,
       CameraClearFlags::SolidColor,
       {255, 0, 0, 255},
       {255, 0, 0, 255}},
      {"a skybox clears to its colour",
       0,
       1,
       CameraClearFlags::Skybox,
       {0, 255, 0, 255},
       {255, 0, 0, 255}},
      {"depth-only clear keeps the colours",
       0,
       1,
       CameraClearFlags::Depth,
       {255, 0, 0, 255},
       {255, 0, 0, 255}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Camera* full = MakeCamera({1, 0, 0, 1}, c.fullDepth);
    Camera* left = MakeCamera({0, 1, 0, 1}, c.leftDepth, Rect(0, 0, 0.5f, 1));
    left->SetClearFlags(c.leftFlags);
    renderer_->RenderFrame();
    ASSERT_EQ(FrameBuffer::Width(), kWidth);
    ASSERT_EQ(FrameBuffer::Height(), kHeight);
    ExpectColour(PixelAt(5, 30), c.left);
    ExpectColour(PixelAt(35, 30), c.right);
    EXPECT_EQ(renderer_->LastFrame().cameras, 2);
    SceneNode::DestroyImmediate(full->Node());
    SceneNode::DestroyImmediate(left->Node());
  }
}

TEST_F(FrameRendererTest, WithoutCamerasTheFrameIsBlack) {
  renderer_->RenderFrame();
  ExpectColour(PixelAt(20, 30), {0, 0, 0, 255});
  EXPECT_EQ(renderer_->LastFrame().cameras, 0);
}

TEST_F(FrameRendererTest, MeshesDrawWithTheirMaterialWhereTheyAre) {
  MakeCamera({0, 0, 0, 1});
  MakeQuad(Coloured({0, 0, 1, 1}), 5.0f);
  renderer_->RenderFrame();
  ExpectColour(PixelAt(20, 30), {0, 0, 255, 255});  // the centre
  ExpectColour(PixelAt(2, 2), {0, 0, 0, 255});      // outside the quad
  EXPECT_EQ(renderer_->LastFrame().drawCalls, 1);
}

TEST_F(FrameRendererTest, TransparentQueuesBlendOverOpaqueOnesWhateverTheirDistance) {
  MakeCamera({0, 0, 0, 1});
  // The transparent quad is behind the opaque one and comes first: it must still be drawn
  // after it, and the depth test hides it where the opaque quad is nearer.
  MakeQuad(Coloured({0, 0, 1, 0.5f}, Material::kTransparentQueue), 6.0f, 1.8f);
  MakeQuad(Coloured({1, 0, 0, 1}), 5.0f, 0.6f);
  MakeQuad(Coloured({0, 1, 0, 0.5f}, Material::kTransparentQueue), 4.0f, 1.0f);
  renderer_->RenderFrame();
  // Centre: red under half green.
  ExpectColour(PixelAt(20, 30), {128, 128, 0, 255}, 4);
  // Edge of the big quad: half blue over the black background.
  ExpectColour(PixelAt(20, 55), {0, 0, 128, 255}, 4);
}

TEST_F(FrameRendererTest, TexturesAreSampledRightWayUp) {
  MakeCamera({0, 0, 0, 1});
  auto texture = std::make_shared<Texture2D>(2, 2);
  texture->SetPixel(0, 0, {255, 0, 0, 255});      // bottom left
  texture->SetPixel(1, 0, {0, 255, 0, 255});      // bottom right
  texture->SetPixel(0, 1, {0, 0, 255, 255});      // top left
  texture->SetPixel(1, 1, {255, 255, 255, 255});  // top right
  auto material = Coloured({1, 1, 1, 1}, Material::kGeometryQueue, "Unlit/Texture");
  material->SetMainTexture(texture);
  MakeQuad(material, 5.0f, 2.0f);
  renderer_->RenderFrame();
  ExpectColour(PixelAt(2, 12), {255, 0, 0, 255});
  ExpectColour(PixelAt(37, 12), {0, 255, 0, 255});
  ExpectColour(PixelAt(2, 48), {0, 0, 255, 255});
  // A changed pixel reaches the next frame.
  texture->SetPixel(0, 0, {255, 255, 0, 255});
  renderer_->RenderFrame();
  ExpectColour(PixelAt(2, 12), {255, 255, 0, 255});
}

TEST_F(FrameRendererTest, SpritesDrawTheirRectangleBlendedAndTinted) {
  MakeCamera({0, 0, 0, 1});
  // A 4 x 2 texture: the sprite takes its right half (2 x 2), green, with a transparent
  // bottom-left pixel; 2 pixels per unit make it 1 x 1 unit.
  auto texture = std::make_shared<Texture2D>(4, 2, glm::u8vec4(255, 0, 0, 255));
  for (int y = 0; y < 2; ++y)
    for (int x = 2; x < 4; ++x) texture->SetPixel(x, y, {0, 255, 0, 255});
  texture->SetPixel(2, 0, {0, 255, 0, 0});
  std::string error;
  auto sprite = Sprite::Create(texture, Rect(2, 0, 2, 2), {0.5f, 0.5f}, 2.0f, glm::vec4(0), error);
  ASSERT_TRUE(sprite) << error;
  SceneNode* node = SceneNode::Create("Sprite");
  node->GetTransform()->SetPosition({0, 0, 5});
  SpriteRenderer* r = node->AddComponent<SpriteRenderer>();
  r->SetSprite(sprite);
  // The sprite covers pixels 5 to 35 across and 15 to 45 up; its texel centres sit 7.5 pixels
  // in from its edges (sampled there, filtering mixes in no neighbour).
  renderer_->RenderFrame();
  ExpectColour(PixelAt(27, 37), {0, 255, 0, 255});  // top right of the sprite
  ExpectColour(PixelAt(12, 22), {0, 0, 0, 255});    // its transparent pixel
  ExpectColour(PixelAt(2, 30), {0, 0, 0, 255});     // outside
  r->SetColor({1, 1, 1, 0.5f});
  r->SetFlipX(true);  // the transparent pixel moves to the bottom right
  renderer_->RenderFrame();
  ExpectColour(PixelAt(12, 37), {0, 128, 0, 255}, 4);
  ExpectColour(PixelAt(27, 22), {0, 0, 0, 255});
}

TEST_F(FrameRendererTest, ACameraDrawsIntoARenderTextureThatAMaterialShows) {
  // The screen camera comes first by depth; the texture's camera still draws before it.
  MakeCamera({0, 0, 0, 1}, 0);
  auto target = std::make_shared<RenderTexture>(8, 16);
  Camera* closeUp = MakeCamera({1, 1, 0, 1}, 5);
  closeUp->SetTargetTexture(target);
  closeUp->GetTransform()->SetPosition({100, 0, 0});  // sees a red quad of its own
  MeshRenderer* seen = MakeQuad(Coloured({1, 0, 0, 1}), 5.0f, 1.0f);
  seen->GetTransform()->SetPosition({100, 0, 5});
  seen->Node()->SetLayer(3);
  closeUp->SetCullingMask(1 << 3);
  auto shows = Coloured({1, 1, 1, 1}, Material::kGeometryQueue, "Unlit/Texture");
  shows->SetMainTexture(target);
  MakeQuad(shows, 5.0f, 2.0f)->GetTransform()->SetPosition({0, 0, 5});
  renderer_->RenderFrame();
  // The texture's camera has the texture's aspect (8 x 16, a view 2 units high and 1 wide):
  // the 1-unit red quad fills its width and half its height.
  EXPECT_FLOAT_EQ(closeUp->Aspect(), 0.5f);
  ExpectColour(PixelAt(20, 30), {255, 0, 0, 255});    // the middle of the texture
  ExpectColour(PixelAt(20, 55), {255, 255, 0, 255});  // its top: the close-up's background
  EXPECT_EQ(renderer_->LastFrame().cameras, 2);
}

TEST_F(FrameRendererTest, LitMeshesAreBrighterFacingTheLight) {
  MakeCamera({0, 0, 0, 1});
  SceneNode* lightNode = SceneNode::Create("Light");
  lightNode->AddComponent<Light>();  // shines along +z, straight at the quad's front
  MeshRenderer* facing = MakeQuad(Coloured({1, 1, 1, 1}, 2000, "Standard"), 5.0f, 0.8f);
  facing->GetTransform()->SetPosition({-0.3f, 0, 5});
  MeshRenderer* tilted = MakeQuad(Coloured({1, 1, 1, 1}, 2000, "Standard"), 5.0f, 0.5f);
  tilted->GetTransform()->SetPosition({0.35f, 0, 5});
  tilted->GetTransform()->SetRotation(glm::angleAxis(glm::radians(70.0f), glm::vec3(0, 1, 0)));
  renderer_->RenderFrame();
  const glm::ivec4 lit = PixelAt(8, 30), dim = PixelAt(31, 30);
  // Ambient plus full light saturates; at 70 degrees only about a third of the light is left.
  ExpectColour(lit, {255, 255, 255, 255});
  EXPECT_GT(dim.r, 64);
  EXPECT_LT(dim.r, 180);
  // Without the light, the default light comes from the camera's side: the quad is still lit.
  SceneNode::DestroyImmediate(lightNode);
  renderer_->RenderFrame();
  EXPECT_GT(PixelAt(8, 30).r, 200);
}

TEST_F(FrameRendererTest, TheCullingMaskLeavesOtherLayersOut) {
  Camera* camera = MakeCamera({0, 0, 0, 1});
  MeshRenderer* quad = MakeQuad(Coloured({1, 1, 1, 1}), 5.0f);
  quad->Node()->SetLayer(5);
  camera->SetCullingMask(~(1 << 5));
  renderer_->RenderFrame();
  ExpectColour(PixelAt(20, 30), {0, 0, 0, 255});
  EXPECT_EQ(renderer_->LastFrame().drawCalls, 0);
  camera->SetCullingMask(1 << 5);
  renderer_->RenderFrame();
  ExpectColour(PixelAt(20, 30), {255, 255, 255, 255});
}

TEST_F(FrameRendererTest, ParticlesAreSquaresFacingTheCamera) {
  Camera* camera = MakeCamera({0, 0, 0, 1});
  // The camera looks along x: the squares must face it, not the world's z axis.
  camera->GetTransform()->SetRotation(glm::angleAxis(glm::radians(90.0f), glm::vec3(0, 1, 0)));
  SceneNode* node = SceneNode::Create("Sparks");
  node->GetTransform()->SetPosition({5, 0, 0});
  auto* sparks = node->AddComponent<ParticleSystem>();
  sparks->Stop();
  sparks->SetStartSpeed(0.0f);
  sparks->SetStartSize(1.0f);
  sparks->SetStartColor({1, 0.5f, 0, 1});
  sparks->Emit(1);
  renderer_->RenderFrame();
  EXPECT_EQ(renderer_->LastFrame().particles, 1);
  const glm::ivec4 centre = PixelAt(kWidth / 2, kHeight / 2);
  EXPECT_GT(centre.r, 200);
  EXPECT_NEAR(centre.g, centre.r / 2, 8);
  ExpectColour(PixelAt(2, 2), {0, 0, 0, 255});  // the spot fades out before its corners
  node->SetLayer(3);
  camera->SetCullingMask(~(1 << 3));
  renderer_->RenderFrame();
  EXPECT_EQ(renderer_->LastFrame().particles, 0);
}

TEST_F(FrameRendererTest, CameraCanvasesDrawOverTheirCamerasMeshesWorldCanvasesInDepth) {
  Camera* camera = MakeCamera({0, 0, 0, 1});
  // An opaque quad covering the left half, nearer than the world canvas.
  MeshRenderer* quad = MakeQuad(Coloured({0, 0, 1, 1}), 2.0f, 2.0f);
  quad->GetTransform()->SetPosition({-1, 0, 2});
  SceneNode* world = SceneNode::CreateWithRectTransform("World");
  world->AddComponent<Canvas>()->SetRenderMode(RenderMode::WorldSpace);
  world->GetRectTransform()->SetSizeDelta({4, 4});
  world->GetTransform()->SetPosition({0, 0, 4});
  world->AddComponent<Image>()->SetColor({0, 1, 0, 1});
  CanvasUpdateRegistry::PerformUpdate();
  renderer_->RenderFrame();
  ExpectColour(PixelAt(5, 30), {0, 0, 255, 255});   // the nearer quad hides the world canvas
  ExpectColour(PixelAt(35, 30), {0, 255, 0, 255});  // beside it the canvas shows

  SceneNode* hud = SceneNode::CreateWithRectTransform("Hud");
  Canvas* canvas = hud->AddComponent<Canvas>();
  canvas->SetRenderMode(RenderMode::ScreenSpaceCamera);
  canvas->SetWorldCamera(camera);
  canvas->SetPlaneDistance(10);
  SceneNode* bar = SceneNode::CreateWithRectTransform("Bar", hud);
  bar->GetRectTransform()->SetAnchorMin({0, 0});
  bar->GetRectTransform()->SetAnchorMax({1, 0.5f});
  bar->GetRectTransform()->SetSizeDelta({0, 0});
  bar->AddComponent<Image>()->SetColor({1, 1, 0, 1});
  CanvasUpdateRegistry::PerformUpdate();
  renderer_->RenderFrame();
  ExpectColour(PixelAt(5, 10), {255, 255, 0, 255});  // over the mesh, though farther
  ExpectColour(PixelAt(5, 50), {0, 0, 255, 255});
}

TEST_F(FrameRendererTest, AMeshWithBadIndicesIsSkippedWithAWarning) {
  MakeCamera({0, 0, 0, 1});
  MeshRenderer* quad = MakeQuad(Coloured({1, 1, 1, 1}), 5.0f);
  auto mesh = quad->GetComponent<MeshFilter>()->SharedMesh();
  mesh->SetTriangles({0, 1, 7});
  renderer_->RenderFrame();
  renderer_->RenderFrame();
  EXPECT_EQ(renderer_->LastFrame().drawCalls, 0);
  EXPECT_EQ(app_.Log().Count(LogType::Warning), 1u);
  ExpectColour(PixelAt(20, 30), {0, 0, 0, 255});
}

// Installed, the renderer draws a frame only when something that may change the picture changed
// since its last one; otherwise the frame buffer keeps the last picture.
TEST_F(FrameRendererTest, InstalledItDrawsOnlyWhenThePictureMayHaveChanged) {
  renderer_->Install();
  Camera* camera = MakeCamera({0, 0, 0, 1});
  MeshRenderer* quad = MakeQuad(Coloured({1, 0, 0, 1}), 2.0f);
  SceneNode* canvas = SceneNode::CreateWithRectTransform("Canvas");
  canvas->AddComponent<Canvas>();
  Image* image = SceneNode::CreateWithRectTransform("Image", canvas)->AddComponent<Image>();
  image->GetRectTransform()->SetSizeDelta({4, 4});
  app_.Step();
  ASSERT_EQ(renderer_->FramesDrawn(), 1);
  ExpectColour(PixelAt(kWidth / 2 + 8, kHeight / 2), {255, 0, 0, 255});

  struct Case {
    const char* name;
    std::function<void()> change;
    glm::ivec2 pixel;
    glm::ivec4 colour;  // at `pixel` once drawn
  };
  const glm::ivec2 side(kWidth / 2 + 8, kHeight / 2), centre(kWidth / 2, kHeight / 2);
  const Case cases[] = {
      {"nothing", [] {}, side, {255, 0, 0, 255}},
      {"a material's colour",
       [&] {
         quad->SharedMaterial()->SetColor({0, 1, 0, 1});
       },
       side,
       {0, 255, 0, 255}},
      {"a mesh's pose",
       [&] {
         quad->GetTransform()->SetPosition({5, 0, 2});
       },
       side,
       {0, 0, 0, 255}},
      {"the camera's background",
       [&] {
         camera->SetBackgroundColor({0, 0, 1, 1});
       },
       side,
       {0, 0, 255, 255}},
      {"a UI graphic's colour",
       [&] {
         image->SetColor({1, 1, 0, 1});
       },
       centre,
       {255, 255, 0, 255}},
      {"a UI element's pose",
       [&] {
         image->GetRectTransform()->SetAnchoredPosition({-10, 0});
       },
       centre,
       {0, 0, 255, 255}},
      {"a node turned off", [&] { camera->Node()->SetActive(false); }, side, {0, 0, 0, 255}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::int64_t before = renderer_->FramesDrawn();
    c.change();
    app_.Step();
    const bool changed = std::string(c.name) != "nothing";
    EXPECT_EQ(renderer_->FramesDrawn(), before + (changed ? 1 : 0));
    ExpectColour(PixelAt(c.pixel.x, c.pixel.y), c.colour);
    app_.Step(3);
    EXPECT_EQ(renderer_->FramesDrawn(), before + (changed ? 1 : 0)) << "drawn again unchanged";
  }

  // Live particles draw every frame, and the frame after the last one is gone once more.
  camera->Node()->SetActive(true);
  auto* sparks = SceneNode::Create("Sparks")->AddComponent<ParticleSystem>();
  sparks->Stop();
  sparks->SetStartLifetime(0.05f);
  sparks->Emit(1);
  app_.Step();
  const std::int64_t withParticles = renderer_->FramesDrawn();
  app_.Step(2);  // the particle lives three frames of 1/60 s
  EXPECT_EQ(renderer_->FramesDrawn(), withParticles + 2);
  app_.Step(4);
  EXPECT_EQ(renderer_->LastFrame().particles, 0);
  const std::int64_t gone = renderer_->FramesDrawn();
  app_.Step(3);
  EXPECT_EQ(renderer_->FramesDrawn(), gone);
  renderer_->Uninstall();
}

TEST_F(FrameRendererTest, InstalledItDrawsEveryFrameAtTheScreenSizeAcrossResets) {
  renderer_->Install();
  for (int round = 0; round < 2; ++round) {
    SCOPED_TRACE(round);
    MakeCamera({0, 1, 0, 1});
    Screen::SetResolution(30 + round * 10, 20);
    app_.Step();
    EXPECT_EQ(FrameBuffer::Width(), 30 + round * 10);
    EXPECT_EQ(FrameBuffer::Height(), 20);
    ExpectColour(PixelAt(3, 3), {0, 255, 0, 255});
    Engine::Reset();
  }
  renderer_->Uninstall();
  MakeCamera({0, 0, 1, 1});
  app_.Step();
  ExpectColour(PixelAt(3, 3), {0, 255, 0, 255});  // not drawn again
}

}  // namespace
}  // namespace engine
