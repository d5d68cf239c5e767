// Drawn offscreen: the placement list, the item detail dialog and the close-up show their panels
// where the layout put them, and the gallery's tabs their cards. With ORLIN_SCREENSHOT_DIR set the
// screens are written there.
#include <gtest/gtest.h>

#include <cstdlib>

#include "collection/gallery/gallery_menu.h"
#include "collection/tests/collection_fixture.h"
#include "engine/render/gl/frame_renderer.h"
#include "engine/render/gl/graphics_context.h"
#include "engine/render/screen_capture.h"
#include "foundation/serialization/stash_manager.h"
#include "hud/menu_opening.h"
#include "tutorial/tutorial_step.h"
#include "world/animals/animal_manager.h"
#include "world/animals/animal_record.h"
#include "world/mythicals/mythical_manager.h"
#include "world/mythicals/mythical_record.h"

namespace Orlin::UI::Testing {
namespace {

// Writes the screen as `name` into ORLIN_SCREENSHOT_DIR when that is set.
void Shoot(const char* name) {
  if (const char* dir = std::getenv("ORLIN_SCREENSHOT_DIR"))
    engine::ScreenCapture::CaptureScreenshot(std::string(dir) + "/" + name);
}

class ScreensTest : public CollectionTest {
 protected:
  void SetUp() override {
    std::string error;
    renderer_ =
        engine::FrameRenderer::Create(engine::GraphicsContext::CreateOffscreen(error), error);
    if (!renderer_) GTEST_SKIP() << "no offscreen OpenGL 3.3 context here: " << error;
    renderer_->Install();
    // A player past the first steps: their panel would lie over the screens.
    for (const char* step : {"Intro", "TreeUpgrade", "AnimalLevelUp", "AnimalTap",
                             "HabitatsGallery", "AnimalsGallery"})
      Quarn::StashManager::SetBool(Tutorial::TutorialStep::DoneKey(step), true);
  }
  void TearDown() override {
    if (renderer_) renderer_->Uninstall();
  }
  std::unique_ptr<engine::FrameRenderer> renderer_;
};

TEST_F(ScreensTest, ThePlacementListTheDetailDialogAndTheCloseUpDrawOnScreen) {
  PlayAt(1, 30);
  OpenPlacementMenu(kFront);
  Settle();
  Shoot("item_placement_menu.png");
  // A locked entry is tinted grey (0.45), one still to be bought golden (1, 0.9, 0.55).
  EXPECT_TRUE(Near(ColourAt(EntryOf(ItemEnum::ItemSort::Mushroom)->Node(), 0.5f, 0.1f),
                   glm::ivec3(115, 115, 115)));
  EXPECT_TRUE(Near(ColourAt(EntryOf(kRock)->Node(), 0.5f, 0.1f), glm::ivec3(255, 230, 140)));

  OpenDialogFor(kDandelion);
  Settle();
  Shoot("item_detail_dialog.png");
  // The picture stands on the item's colour (#FFD166).
  EXPECT_TRUE(
      Near(ColourAt(engine::UiDriver::Find(std::string(kDialog) + "Background"), 0.05f, 0.05f),
           glm::ivec3(255, 209, 102)));

  ItemDetailDialogue::Instance()->buyButton->OnUpgradeClicked();
  app_.Step(30);
  Shoot("item_detail_dialog_bought.png");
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
  Shoot("close_up.png");
  // The store's bar is half full: its left quarter is the fill colour (0.98, 0.86, 0.35).
  EXPECT_TRUE(
      Near(ColourAt(engine::UiDriver::Find(std::string(kPanel) + "EcoBar/Fill"), 0.25f, 0.5f),
           glm::ivec3(250, 219, 89)));
}

// The gallery's three tabs with their cards.
TEST_F(ScreensTest, TheGalleryTabsDrawTheirCardsOnScreen) {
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
  Shoot("gallery_habitats.png");
  // The dandelion's card stands on its colour (#FFD166).
  EXPECT_TRUE(
      Near(ColourAt(engine::UiDriver::Find(pages + "Habitats/List/Content/Dandelion/Background"),
                    0.5f, 0.9f),
           glm::ivec3(255, 209, 102)));

  Tap(tabs + "Animals");
  app_.Step(30);
  Shoot("gallery_animals.png");
  EXPECT_TRUE(Shown(pages + "Animals/List/Content/Bee_V1/Unlocked"));
  EXPECT_TRUE(Shown(pages + "Animals/List/Content/Butterfly_V1/Locked"));

  Tap(tabs + "Mythicals");
  app_.Step(30);
  Shoot("gallery_mythicals.png");
  EXPECT_TRUE(Shown(pages + "Mythicals/List/Content/Unicorn_V1/Frame"));
  EXPECT_TRUE(Shown(pages + "Mythicals/List/Content/MysticalBear_V1/Locked"));
}

}  // namespace
}  // namespace Orlin::UI::Testing
