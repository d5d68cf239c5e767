/*
 * Sizes real UI nodes under a canvas and compares the resulting size deltas exactly. The fixture
 * gives each image a starting size that no sizing result shares, so a helper that did nothing is
 * told from one that ran. Sprites and raw textures are covered separately because their native
 * sizes are worked out differently. The last test stands apart and checks gesture recognizer
 * look-ups.
 */
#include "foundation/ui/image_extension.h"

#include <gtest/gtest.h>

#include "engine/core/rect_transform.h"
#include "engine/core/scene_node.h"
#include "engine/gesture/press_gestures.h"
#include "engine/render/sprite.h"
#include "engine/testing/headless_app.h"
#include "engine/ui/canvas.h"
#include "foundation/ui/touchpad_extension.h"

namespace Quarn {
namespace {

using engine::Image;

// A sprite of w x h pixels at 200 pixels per unit: its native size on a canvas of 100 reference
// pixels per unit is half its pixel size, so the pixel-perfect size is told apart.
std::shared_ptr<engine::Sprite> MakeSprite(float w, float h, glm::vec4 border = glm::vec4(0.0f)) {
  // The texture is larger than the sprite rectangles cut from it in these tests.
  auto texture = std::make_shared<engine::Texture2D>(256, 256);
  std::string error;
  auto sprite = engine::Sprite::Create(texture, engine::Rect(0, 0, w, h), {0.5f, 0.5f}, 200.0f,
                                       border, error);
  EXPECT_TRUE(sprite) << error;
  return sprite;
}

// Members are initialised in declaration order, so the app exists before the canvas node is
// created and is destroyed after the other members.
class ImageExtensionTest : public ::testing::Test {
 protected:
  engine::HeadlessApp app;
  engine::SceneNode* canvas = [] {
    auto* n = engine::SceneNode::CreateWithRectTransform("Canvas");
    n->AddComponent<engine::Canvas>();
    return n;
  }();
  // Returns a T on a new child of the canvas, sized 7 by 30. Ratio tests rely on that height of
  // 30, and cases where nothing may happen expect both numbers back.
  template <class T>
  T* Make() {
    auto* n = engine::SceneNode::CreateWithRectTransform("image", canvas);
    n->GetRectTransform()->SetSizeDelta({7, 30});
    return n->AddComponent<T>();
  }
  static glm::vec2 Size(const engine::Graphic& g) { return g.GetRectTransform()->SizeDelta(); }
};

TEST_F(ImageExtensionTest, PixelPerfectSizesAreEvenWholePixelsOfTheSprite) {
  const glm::vec4 border(4, 4, 4, 4);
  struct Case {
    const char* name;
    Image::Type type;
    float w, h;
    glm::vec4 border;
    bool keepScale;
    glm::vec2 want;
  };
  // At 200 pixels per unit and 100 reference pixels per unit, 101 by 50 has the native size 50.5
  // by 25. With keepScale the pixel size counts instead: 101 is odd and becomes 102. The halves
  // 102.5 and 49.5 go to 102 and 50; rounding halves up would turn the first into 103.
  const Case cases[] = {
      {"native size only", Image::Type::Simple, 101, 50, {}, false, {50.5f, 25}},
      {"odd width raised by one", Image::Type::Simple, 101, 50, {}, true, {102, 50}},
      {"a half rounds to even", Image::Type::Simple, 102.5f, 49.5f, {}, true, {102, 50}},
      {"filled", Image::Type::Filled, 101, 50, border, true, {102, 50}},
      {"sliced without a border", Image::Type::Sliced, 101, 50, {}, true, {102, 50}},
      {"sliced with a border keeps the native size",
       Image::Type::Sliced,
       101,
       50,
       border,
       true,
       {50.5f, 25}},
      {"tiled with a border keeps the native size",
       Image::Type::Tiled,
       101,
       50,
       border,
       true,
       {50.5f, 25}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A new image for each case keeps one case's size from passing for the next one's result.
    Image* image = Make<Image>();
    image->SetType(c.type);
    image->SetSprite(MakeSprite(c.w, c.h, c.border));
    ImageExtension::MakePixelPerfect(*image, c.keepScale);
    EXPECT_EQ(Size(*image), c.want);
  }
  Image* empty = Make<Image>();
  ImageExtension::MakePixelPerfect(*empty, true);
  EXPECT_EQ(Size(*empty), glm::vec2(7, 30)) << "no sprite: nothing to size by";
}

TEST_F(ImageExtensionTest, ApplyRatioMakesTheWidthFollowTheSpriteAtTheCurrentHeight) {
  Image* image = Make<Image>();
  // The ratio is 200 / 100 = 2, so a height of 30 gives a width of 60.
  image->SetSprite(MakeSprite(200, 100));
  ImageExtension::ApplyRatio(*image);
  EXPECT_EQ(Size(*image), glm::vec2(60, 30));

  // A sliced sprite with a border gives no ratio, so the starting size stays.
  Image* sliced = Make<Image>();
  sliced->SetType(Image::Type::Sliced);
  sliced->SetSprite(MakeSprite(200, 100, {4, 4, 4, 4}));
  ImageExtension::ApplyRatio(*sliced);
  EXPECT_EQ(Size(*sliced), glm::vec2(7, 30));

  Image* applied = Make<Image>();
  // The order shows here: the pixel-perfect step sets the height to 50, and the ratio step then
  // uses that height instead of 30, giving 102 again.
  ImageExtension::ApplySprite(*applied, MakeSprite(101, 50), true, true);
  EXPECT_EQ(Size(*applied), glm::vec2(102, 50)) << "pixel perfect, then the ratio at that height";
  // Without the pixel-perfect step the height of 50 from the previous call stays, and 30 / 10 * 50
  // gives 150.
  ImageExtension::ApplySprite(*applied, MakeSprite(30, 10), false, true);
  EXPECT_EQ(Size(*applied), glm::vec2(150, 50));
}

TEST_F(ImageExtensionTest, RawImagesSizeByTheirTexture) {
  auto* raw = Make<engine::RawImage>();
  // The false turns off pixel-perfect sizing, and keepRatio is off by default.
  RawImageExtension::ApplyTexture(*raw, std::make_shared<engine::Texture2D>(101, 50), false);
  EXPECT_EQ(Size(*raw), glm::vec2(7, 30)) << "only the texture was set";
  // The native size of a raw image here is one unit per texture pixel, so the odd 101 stays until
  // keepScale is passed.
  RawImageExtension::MakePixelPerfect(*raw);
  EXPECT_EQ(Size(*raw), glm::vec2(101, 50));
  RawImageExtension::MakePixelPerfect(*raw, true);
  EXPECT_EQ(Size(*raw), glm::vec2(102, 50));
  // The width of 1 is replaced and only the height of 30 counts. The pixel size is made even
  // before the ratio is taken; the resulting width is not, so 61 may be odd.
  raw->GetRectTransform()->SetSizeDelta({1, 30});
  RawImageExtension::ApplyRatio(*raw);
  EXPECT_EQ(Size(*raw), glm::vec2(61, 30));  // 102 / 50 * 30 = 61.2

  auto* none = Make<engine::RawImage>();
  RawImageExtension::MakePixelPerfect(*none, true);
  RawImageExtension::ApplyRatio(*none);
  EXPECT_EQ(Size(*none), glm::vec2(7, 30));
}

// Registration belongs to one manager: adding the recognizer to the first must not show in the
// second, and removing it must undo the look-up.
TEST(TouchpadExtensionTest, ContainsRecognizerTellsWhetherItIsRegistered) {
  engine::HeadlessApp app;
  auto* manager = engine::SceneNode::Create("g")->AddComponent<engine::GestureManager>();
  auto* other = engine::SceneNode::Create("h")->AddComponent<engine::GestureManager>();
  auto tap = std::make_shared<engine::TapGestureRecognizer>();
  EXPECT_FALSE(TouchpadExtension::ContainsRecognizer(*manager, *tap));
  manager->AddRecognizer(tap);
  EXPECT_TRUE(TouchpadExtension::ContainsRecognizer(*manager, *tap));
  EXPECT_FALSE(TouchpadExtension::ContainsRecognizer(*other, *tap));
  manager->RemoveRecognizer(*tap);
  EXPECT_FALSE(TouchpadExtension::ContainsRecognizer(*manager, *tap));
}

}  // namespace
}  // namespace Quarn
