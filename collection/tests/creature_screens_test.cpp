// Drawn offscreen: the animal panel of a visited socket, the animal's detail dialog and the
// consumables menu show where the layout put them. With ORLIN_SCREENSHOT_DIR set the screens are
// written there.
#include <gtest/gtest.h>

#include <cstdlib>

#include "collection/closeup/animal_close_up_menu.h"
#include "collection/consumables/consumable_menu.h"
#include "collection/detail/creature_detail_dialogs.h"
#include "collection/tests/collection_fixture.h"
#include "engine/render/gl/frame_renderer.h"
#include "engine/render/gl/graphics_context.h"
#include "engine/render/screen_capture.h"
#include "foundation/serialization/stash_manager.h"
#include "tutorial/tutorial_step.h"
#include "world/animals/animal_manager.h"

namespace Orlin::UI::Testing {
namespace {

using GameData::AnimalEnum;

TEST_F(CollectionTest, TheAnimalPanelItsDialogAndTheConsumablesMenuDrawOnScreen) {
  std::string error;
  auto renderer =
      engine::FrameRenderer::Create(engine::GraphicsContext::CreateOffscreen(error), error);
  if (!renderer) GTEST_SKIP() << "no offscreen OpenGL 3.3 context here: " << error;
  renderer->Install();
  const char* dir = std::getenv("ORLIN_SCREENSHOT_DIR");
  const auto shoot = [&](const char* name) {
    if (dir) engine::ScreenCapture::CaptureScreenshot(std::string(dir) + "/" + name);
  };

  // A player past the first steps: their panel would lie over the screens.
  for (const char* step : {"Intro", "TreeUpgrade", "AnimalLevelUp", "AnimalTap"})
    Quarn::StashManager::SetBool(Tutorial::TutorialStep::DoneKey(step), true);
  PlayAt(3, 1000);
  Placed(kFront, kDandelion);
  auto animal = GameLogic::AnimalManager::Instance().GetRecordForAnimalSpecies(
      AnimalEnum::AnimalSpecies::Butterfly_V1);
  animal->SetCaptureStatus(AnimalEnum::AnimalCaptureStatus::Captured);
  animal->SetVisits(2);
  Item(kDandelion)->SetCurrentAnimal(Socket(kFront).get(), animal);
  app_.Step(5);
  OpenCloseUp(kFront);
  Item(kDandelion)->SetCurrentEcoPoints(20);
  Tap(std::string(kMenus) + "CloseUpMenu/AnimalTab");
  app_.Step(60);
  shoot("animal_close_up.png");
  const std::string visitor = std::string(kMenus) + "CloseUpMenu/AnimalPanel/Visitor/";
  // The photo stands on the Butterfly's colour (#F6D55C); the store's bar is half full.
  EXPECT_TRUE(Near(ColourAt(engine::UiDriver::Find(visitor + "Polaroid/Background"), 0.22f, 0.3f),
                   glm::ivec3(246, 213, 92)));
  EXPECT_TRUE(Near(
      ColourAt(engine::UiDriver::Find(std::string(kMenus) + "CloseUpMenu/AnimalPanel/EcoBar/Fill"),
               0.25f, 0.5f),
      glm::ivec3(250, 219, 89)));

  CloseUpMenu::Instance()->animalContainer->HandleInfoButtonClickEvent();
  ASSERT_TRUE(StepUntil([] {
    return AnimalDetailDialogue::Instance()->Node()->ActiveInHierarchy() &&
           !AnimalDetailDialogue::Instance()->IsPending();
  }));
  app_.Step(30);
  shoot("animal_detail_dialog.png");
  EXPECT_TRUE(Near(ColourAt(engine::UiDriver::Find(std::string(kMenus) +
                                                   "AnimalDetailDialogue/Panel/Background"),
                            0.25f, 0.6f),
                   glm::ivec3(246, 213, 92)));
  AnimalDetailDialogue::Instance()->OnCloseClicked();
  Settle();

  Tap(std::string(kMenus) + "CloseUpMenu/ItemTab");
  Tap(std::string(kPanel) + "Consumable/Inactive/Button");
  ASSERT_TRUE(StepUntil([] { return MenuActive(ConsumableMenu::kMenuName); }));
  app_.Step(60);
  shoot("consumables_menu.png");
  ASSERT_EQ(ConsumableMenu::Instance()->Views().size(), 2u);
  // Nothing runs: each row's countdown bar is full (the water colour).
  EXPECT_TRUE(
      Near(ColourAt(engine::UiDriver::Find(std::string(kMenus) +
                                           "ConsumableMenu/List/Content/Row/Remaining/Fill"),
                    0.9f, 0.5f),
           glm::ivec3(64, 140, 242)));
  renderer->Uninstall();
}

}  // namespace
}  // namespace Orlin::UI::Testing
