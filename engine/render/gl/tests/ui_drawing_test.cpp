// The UI drawn by the frame renderer: overlay canvases over the cameras, canvas groups' alpha,
// rect masks by scissor, stencil masks by the mask's graphic, raw images showing render
// textures, and golden pictures of a sliced image, a text and a masked scroll list.
// To make the pictures again: ORLIN_UPDATE_GOLDEN=1 engine_render_gl_tests
// --gtest_filter='UiDrawing*Golden*'.
#include <gtest/gtest.h>

#include <filesystem>

#include "engine/core/scene_node.h"
#include "engine/core/transform.h"
#include "engine/render/camera.h"
#include "engine/render/gl/frame_renderer.h"
#include "engine/render/gl/tests/offscreen_fixture.h"
#include "engine/render/render_texture.h"
#include "engine/render/screen_capture.h"
#include "engine/testing/golden_image.h"
#include "engine/testing/source_dirs.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/canvas_update_registry.h"
#include "engine/ui/graphics/image.h"
#include "engine/ui/graphics/mask.h"
#include "engine/ui/tests/ui_test_scene.h"
#include "engine/ui/text/text.h"

namespace engine {
namespace {

const std::filesystem::path kGolden = engine::testing::TestSourceDir() / "golden";

class UiDrawingTest : public OffscreenFixture<64, 64> {
 protected:
  void SetUp() override {
    OffscreenFixture::SetUp();
    if (!renderer_) return;
    ui_ = std::make_unique<testing_ui::UiScene>(64, 64);
  }
  void TearDown() override {
    ui_.reset();
    OffscreenFixture::TearDown();
  }
  Image* Box(const char* name, const Rect& r, glm::vec4 colour, SceneNode* parent = nullptr) {
    Image* image = ui_->Element(name, r, parent)->AddComponent<Image>();
    image->SetColor(colour);
    return image;
  }
  void Draw() {
    CanvasUpdateRegistry::PerformUpdate();
    renderer_->RenderFrame();
  }
  void ExpectPixel(int x, int y, glm::ivec4 expected) {
    const glm::ivec4 p = PixelAt(x, y);
    for (int c = 0; c < 3; ++c)
      EXPECT_NEAR(p[c], expected[c], 3) << "at (" << x << "," << y << ") channel " << c << ": ("
                                        << p.r << "," << p.g << "," << p.b << ")";
  }
  std::unique_ptr<testing_ui::UiScene> ui_;
};

TEST_F(UiDrawingTest, OverlayDrawsOverTheCamerasWithCanvasGroupAlpha) {
  Camera* camera = SceneNode::Create("Camera")->AddComponent<Camera>();
  camera->SetClearFlags(CameraClearFlags::SolidColor);
  camera->SetBackgroundColor({0, 0, 1, 1});
  Box("solid", Rect(0, 0, 32, 64), {1, 0, 0, 1});
  SceneNode* group = ui_->Element("group", Rect(32, 0, 32, 64));
  group->AddComponent<CanvasGroup>()->SetAlpha(0.5f);
  Box("faded", Rect(32, 0, 32, 64), {1, 0, 0, 1}, group);
  Draw();
  ExpectPixel(10, 30, {255, 0, 0, 255});
  ExpectPixel(50, 30, {128, 0, 128, 255});  // half red over the camera's blue
  EXPECT_EQ(renderer_->LastFrame().uiDrawCalls, 1);
}

TEST_F(UiDrawingTest, RectMaskClipsByScissorAndStencilMaskByItsGraphic) {
  // Left: a rect mask over the bottom half of a tall box. Right: a round-ish mask (a sprite
  // with transparent corners) whose graphic is hidden.
  SceneNode* clip = ui_->Element("clip", Rect(0, 0, 32, 32));
  clip->AddComponent<RectMask2D>();
  Box("tall", Rect(0, 0, 32, 64), {0, 1, 0, 1}, clip);

  auto texture = std::make_shared<Texture2D>(4, 4, glm::u8vec4(255));
  for (const glm::ivec2 corner :
       {glm::ivec2(0, 0), glm::ivec2(3, 0), glm::ivec2(0, 3), glm::ivec2(3, 3)})
    texture->SetPixel(corner.x, corner.y, {0, 0, 0, 0});
  Image* shape = Box("shape", Rect(32, 0, 32, 32), {1, 1, 1, 1});
  shape->SetSprite(Sprite::FromTexture(texture));
  shape->Node()->AddComponent<Mask>()->SetShowMaskGraphic(false);
  Box("masked", Rect(32, 0, 32, 64), {1, 1, 0, 1}, shape->Node());
  Draw();
  ExpectPixel(16, 16, {0, 255, 0, 255});
  ExpectPixel(16, 48, {0, 0, 0, 255});      // above the rect mask
  ExpectPixel(48, 16, {255, 255, 0, 255});  // inside the mask's shape
  ExpectPixel(33, 1, {0, 0, 0, 255});       // a transparent corner of the mask
  ExpectPixel(48, 48, {0, 0, 0, 255});      // above the mask
}

TEST_F(UiDrawingTest, RawImageShowsWhatACameraDrewIntoARenderTexture) {
  auto target = std::make_shared<RenderTexture>(8, 8);
  Camera* camera = SceneNode::Create("Close-up")->AddComponent<Camera>();
  camera->SetClearFlags(CameraClearFlags::SolidColor);
  camera->SetBackgroundColor({0.2f, 0.8f, 0.4f, 1});
  camera->SetTargetTexture(target);
  ui_->Element("view", Rect(16, 16, 32, 32))->AddComponent<RawImage>()->SetTexture(target);
  Draw();
  ExpectPixel(32, 32, {51, 204, 102, 255});
  ExpectPixel(4, 4, {0, 0, 0, 255});
}

class UiDrawingGoldenTest : public UiDrawingTest {
 protected:
  void ExpectGolden(const char* name) {
    Draw();
    const GoldenResult r = GoldenImage::CompareFrame(kGolden / name);
    EXPECT_TRUE(r.matches) << r.message;
  }
};

TEST_F(UiDrawingGoldenTest, SlicedImage) {
  // An 8 x 8 frame: a 2-pixel dark border with light corners, a mid centre; sliced into a wide
  // rectangle the border keeps its width.
  auto texture = std::make_shared<Texture2D>(8, 8, glm::u8vec4(90, 160, 220, 255));
  for (int y = 0; y < 8; ++y)
    for (int x = 0; x < 8; ++x) {
      const bool edgeX = x < 2 || x > 5, edgeY = y < 2 || y > 5;
      if (edgeX && edgeY)
        texture->SetPixel(x, y, {250, 220, 120, 255});
      else if (edgeX || edgeY)
        texture->SetPixel(x, y, {30, 50, 90, 255});
    }
  std::string error;
  auto sprite = Sprite::Create(texture, Rect(0, 0, 8, 8), {0.5f, 0.5f}, 100, {2, 2, 2, 2}, error);
  ASSERT_TRUE(sprite) << error;
  Image* image = ui_->Element("panel", Rect(4, 16, 56, 32))->AddComponent<Image>();
  image->SetSprite(sprite);
  image->SetType(Image::Type::Sliced);
  image->SetPixelsPerUnitMultiplier(0.25f);  // a border of 8 canvas units
  ExpectGolden("ui_sliced_image.png");
}

TEST_F(UiDrawingGoldenTest, Text) {
  Box("back", Rect(0, 0, 64, 64), {0.95f, 0.93f, 0.85f, 1});
  Text* text = ui_->Element("label", Rect(2, 2, 60, 60))->AddComponent<Text>();
  text->SetText("Orlin\n<b>42</b> <color=#c03020>ok</color>");
  text->SetFontSize(16);
  text->SetColor({0.1f, 0.2f, 0.3f, 1});
  text->SetAlignment(TextAnchor::MiddleCenter);
  ExpectGolden("ui_text.png");
  EXPECT_EQ(renderer_->LastFrame().uiDrawCalls, 2);  // the box, the glyphs
}

TEST_F(UiDrawingGoldenTest, MaskedScrollList) {
  Box("back", Rect(0, 0, 64, 64), {0.15f, 0.2f, 0.25f, 1});
  SceneNode* viewport = ui_->Element("viewport", Rect(6, 6, 52, 52));
  viewport->AddComponent<RectMask2D>();
  // Rows of 14 units with a 2-unit gap, scrolled so that the first and the fourth are cut by
  // the viewport's edges and the rest lie outside it.
  SceneNode* content = ui_->Element("content", Rect(6, -43, 52, 110), viewport);
  for (int i = 0; i < 7; ++i) {
    const float y = 53 - 16 * static_cast<float>(i);
    const glm::vec4 colour =
        i % 2 ? glm::vec4(0.9f, 0.6f, 0.2f, 1) : glm::vec4(0.3f, 0.7f, 0.4f, 1);
    Box("row", Rect(6, y, 52, 14), colour, content);
    Box("icon", Rect(8, y + 2, 10, 10), {1, 1, 1, 1}, content);
  }
  ExpectGolden("ui_masked_scroll_list.png");
  EXPECT_LE(renderer_->LastFrame().uiDrawCalls, 2);  // the background, the clipped rows
}

}  // namespace
}  // namespace engine
