// Drawn offscreen: the placement list, the item detail dialog and the close-up show their panels
// where the layout put them. With ORLIN_SCREENSHOT_DIR set the three screens are written there.
#include <gtest/gtest.h>

#include <cstdlib>

#include "collection/tests/collection_fixture.h"
#include "engine/render/gl/frame_renderer.h"
#include "engine/render/gl/graphics_context.h"
#include "engine/render/screen_capture.h"

namespace Orlin::UI::Testing {
namespace {

TEST_F(CollectionTest, ThePlacementListTheDetailDialogAndTheCloseUpDrawOnScreen) {
  std::string error;
  auto renderer =
      engine::FrameRenderer::Create(engine::GraphicsContext::CreateOffscreen(error), error);
  if (!renderer) GTEST_SKIP() << "no offscreen OpenGL 3.3 context here: " << error;
  renderer->Install();
  const char* dir = std::getenv("ORLIN_SCREENSHOT_DIR");
  const auto shoot = [&](const char* name) {
    if (dir) engine::ScreenCapture::CaptureScreenshot(std::string(dir) + "/" + name);
  };

  PlayAt(1, 30);
  OpenPlacementMenu(kFront);
  Settle();
  shoot("item_placement_menu.png");
  // A locked entry is tinted grey (0.45), one still to be bought golden (1, 0.9, 0.55).
  EXPECT_TRUE(Near(ColourAt(EntryOf(ItemEnum::ItemSort::Mushroom)->Node(), 0.5f, 0.1f),
                   glm::ivec3(115, 115, 115)));
  EXPECT_TRUE(Near(ColourAt(EntryOf(kRock)->Node(), 0.5f, 0.1f), glm::ivec3(255, 230, 140)));

  OpenDialogFor(kDandelion);
  Settle();
  shoot("item_detail_dialog.png");
  // The picture stands on the item's colour (#FFD166).
  EXPECT_TRUE(
      Near(ColourAt(engine::UiDriver::Find(std::string(kDialog) + "Background"), 0.05f, 0.05f),
           glm::ivec3(255, 209, 102)));

  ItemDetailDialogue::Instance()->buyButton->OnUpgradeClicked();
  app_.Step(30);
  shoot("item_detail_dialog_bought.png");
  // Bought: the capacity line and one card per animal the item attracts.
  EXPECT_TRUE(Shown(std::string(kDialog) + "Unlocked/Sheet/Capacity"));
  EXPECT_EQ(TextAt(std::string(kDialog) + "Unlocked/Sheet/Capacity/Value"), "40");
  EXPECT_EQ(ItemDetailDialogue::Instance()->animalRow->CardCount(), 4);
  Tap(std::string(kDialog) + "PlaceButton");
  ASSERT_TRUE(StepUntil([] { return MenuActive(CloseUpMenu::kMenuName) && !DialogShown(); }));
  Settle();
  Item(kDandelion)->SetCurrentEcoPoints(20);
  CloseUpMenu::UpdateContainers();
  app_.Step(60);
  shoot("close_up.png");
  // The store's bar is half full: its left quarter is the fill colour (0.98, 0.86, 0.35).
  EXPECT_TRUE(
      Near(ColourAt(engine::UiDriver::Find(std::string(kPanel) + "EcoBar/Fill"), 0.25f, 0.5f),
           glm::ivec3(250, 219, 89)));
  renderer->Uninstall();
}

}  // namespace
}  // namespace Orlin::UI::Testing
