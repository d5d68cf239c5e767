// Drawn offscreen: the gallery's three tabs with their cards. With ORLIN_SCREENSHOT_DIR set the
// tabs are written there.
#include <gtest/gtest.h>

#include <cstdlib>

#include "collection/gallery/gallery_menu.h"
#include "collection/tests/collection_fixture.h"
#include "engine/render/gl/frame_renderer.h"
#include "engine/render/gl/graphics_context.h"
#include "engine/render/screen_capture.h"
#include "hud/menu_opening.h"
#include "world/animals/animal_manager.h"
#include "world/animals/animal_record.h"
#include "world/mythicals/mythical_manager.h"
#include "world/mythicals/mythical_record.h"

namespace Orlin::UI::Testing {
namespace {

// Renders the gallery into an offscreen frame buffer and checks that each tab draws what the
// records say. Item, animal and mythical records are put into mixed states before the menu opens,
// so the cards are built from them. Each tab is then tapped, stepped 30 frames, optionally
// captured and checked. The habitat tab is judged by a pixel's colour, the other two by which face
// of a card is shown.
TEST_F(CollectionTest, TheGalleryTabsDrawTheirCardsOnScreen) {
  std::string error;
  auto renderer =
      engine::FrameRenderer::Create(engine::GraphicsContext::CreateOffscreen(error), error);
  // The skip returns from the test body, so a machine without a usable context reports the test as
  // skipped and nothing below touches a null renderer.
  if (!renderer) GTEST_SKIP() << "no offscreen OpenGL 3.3 context here: " << error;
  renderer->Install();
  const char* dir = std::getenv("ORLIN_SCREENSHOT_DIR");
  const auto shoot = [&](const char* name) {
    if (dir) engine::ScreenCapture::CaptureScreenshot(std::string(dir) + "/" + name);
  };
  // The fractions run over the node's screen rectangle: with x 100 and width 200, an fx of 0.5
  // samples column 200. A missing rectangle yields -1 in each channel, which lies too far from the
  // expected colour to pass.
  const auto colourAt = [](const std::string& path, float fx, float fy) {
    const auto rect = engine::UiDriver::ScreenRect(engine::UiDriver::Find(path));
    EXPECT_TRUE(rect.has_value()) << path;
    if (!rect) return glm::ivec3(-1);
    const int x = static_cast<int>(rect->x + rect->width * fx);
    const int y = static_cast<int>(rect->y + rect->height * fy);
    const auto& p = engine::FrameBuffer::Pixels();
    // Pixels are stored row by row with four bytes each: in a buffer 100 wide, column 3 of row 2
    // starts at byte (2 * 100 + 3) * 4 = 812.
    const std::size_t i = (static_cast<std::size_t>(y) * engine::FrameBuffer::Width() + x) * 4;
    return glm::ivec3(p[i], p[i + 1], p[i + 2]);
  };
  // Each channel may differ by 2, so (253, 209, 104) still matches (255, 209, 102), while a red of
  // 252 does not.
  const auto near = [](glm::ivec3 a, glm::ivec3 b) {
    const glm::ivec3 d = glm::abs(a - b);
    return d.x <= 2 && d.y <= 2 && d.z <= 2;
  };
  using AnimalSpecies = GameData::AnimalEnum::AnimalSpecies;
  using AnimalStatus = GameData::AnimalEnum::AnimalCaptureStatus;
  using MythicalStatus = GameData::MythicalEnum::MythicalCaptureStatus;

  PlayAt(3, 500);
  ASSERT_EQ(GameLogic::ItemPlacement::Buy(Item(kDandelion)),
            GameLogic::ItemPlacement::Result::Placed);
  auto& animals = GameLogic::AnimalManager::Instance();
  animals.GetRecordForAnimalSpecies(AnimalSpecies::Bee_V1)
      ->SetCaptureStatus(AnimalStatus::Captured);
  animals.GetRecordForAnimalSpecies(AnimalSpecies::Snail_V1)->SetCaptureStatus(AnimalStatus::Seen);
  GameLogic::MythicalManager::Instance()
      .GetRecordForMythicalSpecies(GameData::MythicalEnum::MythicalSpecies::Unicorn_V1)
      ->SetCaptureStatus(MythicalStatus::Captured);
  ASSERT_TRUE(OpenMenuLockingCamera(GalleryMenu::kMenuName));
  ASSERT_TRUE(StepUntil([] { return MenuActive(GalleryMenu::kMenuName); }));
  const std::string pages = "Canvas/SafeArea/Menus/GalleryMenu/Pages/";
  const std::string tabs = "Canvas/SafeArea/Menus/GalleryMenu/Tabs/";
  // The habitat tab opens first, on the roots; the ground shows the bought dandelion.
  Settle();
  engine::SceneNode* ground =
      engine::UiDriver::Find(pages + "Habitats/Categories")->GetTransform()->GetChild(1)->Node();
  TapNode(ground);
  app_.Step(30);
  shoot("gallery_habitats.png");
  // The dandelion's card stands on its colour (#FFD166).
  EXPECT_TRUE(near(colourAt(pages + "Habitats/List/Content/Dandelion/Background", 0.5f, 0.9f),
                   glm::ivec3(255, 209, 102)));

  Tap(tabs + "Animals");
  app_.Step(30);
  shoot("gallery_animals.png");
  EXPECT_TRUE(Shown(pages + "Animals/List/Content/Bee_V1/Unlocked"));
  // No status is set for this butterfly here, so its card has to show the locked face beside the
  // captured bee.
  EXPECT_TRUE(Shown(pages + "Animals/List/Content/Butterfly_V1/Locked"));

  Tap(tabs + "Mythicals");
  app_.Step(30);
  shoot("gallery_mythicals.png");
  EXPECT_TRUE(Shown(pages + "Mythicals/List/Content/Unicorn_V1/Frame"));
  EXPECT_TRUE(Shown(pages + "Mythicals/List/Content/MysticalBear_V1/Locked"));
  renderer->Uninstall();
}

}  // namespace
}  // namespace Orlin::UI::Testing
