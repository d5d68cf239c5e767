// The collection screens start their tutorial steps when they are enabled, as the shipped scene
// wires them: the item panel's habitat steps (the consumables only for an item from level 10),
// the animal panel's upgrade and photo steps and each gallery page's step.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "collection/gallery/gallery_menu.h"
#include "collection/tests/collection_fixture.h"
#include "hud/menu_opening.h"
#include "tutorial/tutorial_advisor.h"
#include "tutorial/tutorial_manager.h"
#include "tutorial/tutorial_step.h"
#include "world/animals/animal_manager.h"

namespace Orlin::UI::Testing {
namespace {

using GameData::AnimalEnum;

class TutorialHooksTest : public CollectionTest {
 protected:
  // Shown in the advisor or waiting on the tutorial's stack.
  static bool Started(const std::string& name) {
    const Tutorial::TutorialManager* manager = Tutorial::TutorialManager::Instance();
    if (!manager) return false;
    const Tutorial::TutorialAdvisor* advisor = manager->TutorialAdvisor();
    if (advisor && advisor->IsBusy() && advisor->StepData() &&
        advisor->StepData()->StepName() == name)
      return true;
    const auto& stacked = manager->StackedSteps();
    return std::any_of(stacked.begin(), stacked.end(),
                       [&](const auto& step) { return step && step->StepName() == name; });
  }
  void Close(const char* menu) {
    Tap(kBack);
    ASSERT_TRUE(StepUntil([menu] { return !MenuActive(menu); }))
        << engine::UiDriver::ScreenAsText();
    Settle();
  }
};

TEST_F(TutorialHooksTest, EachCollectionScreenStartsItsStepsWhenItIsEnabled) {
  // Level 9 opens the habitat and the photo steps' gates.
  PlayAt(9, 1000);
  Placed(kFront, kDandelion);
  auto animal = GameLogic::AnimalManager::Instance().GetRecordForAnimalSpecies(
      AnimalEnum::AnimalSpecies::Butterfly_V1);
  ASSERT_NE(animal, nullptr);
  Item(kDandelion)->SetCurrentAnimal(Socket(kFront).get(), animal);
  app_.Step(5);
  for (const char* name : {"Habitat", "Consumables", "AnimalLevelUp", "AnimalTap",
                           "HabitatsGallery", "AnimalsGallery"})
    EXPECT_FALSE(Started(name)) << name;

  // The item panel: its habitat step; the consumables wait for an item of level 10.
  Item(kDandelion)->SetItemLevel(9);
  OpenCloseUp(kFront);
  EXPECT_TRUE(Started("Habitat"));
  EXPECT_FALSE(Started("Consumables"));
  Close(CloseUpMenu::kMenuName);
  Item(kDandelion)->SetItemLevel(10);
  OpenCloseUp(kFront);
  EXPECT_TRUE(Started("Consumables"));

  // The animal panel.
  Tap(std::string(kMenus) + "CloseUpMenu/AnimalTab");
  Settle();
  EXPECT_TRUE(Started("AnimalLevelUp"));
  EXPECT_TRUE(Started("AnimalTap"));
  Close(CloseUpMenu::kMenuName);

  // The gallery opens on the habitats; the animal page starts its own step.
  ASSERT_TRUE(OpenMenuLockingCamera(GalleryMenu::kMenuName));
  ASSERT_TRUE(StepUntil([] { return MenuActive(GalleryMenu::kMenuName); }));
  Settle();
  EXPECT_TRUE(Started("HabitatsGallery"));
  EXPECT_FALSE(Started("AnimalsGallery"));
  Tap("Canvas/SafeArea/Menus/GalleryMenu/Tabs/Animals");
  Settle();
  EXPECT_TRUE(Started("AnimalsGallery"));
}

}  // namespace
}  // namespace Orlin::UI::Testing
