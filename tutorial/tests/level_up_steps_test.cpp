// The tree-upgrade menu's steps on the shipped game scene: after a level-up made in the menu it
// tries each of them, and only the step of the level reached comes up.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <utility>

#include "hud/menus/tests/shipped_game_test.h"
#include "hud/menus/tree_upgrade_menu.h"
#include "tutorial/tutorial_advisor.h"
#include "tutorial/tutorial_manager.h"
#include "tutorial/tutorial_step.h"
#include "world/player/local_player.h"

namespace Orlin::Tutorial {
namespace {

class LevelUpSteps : public UI::Testing::ShippedGameTest {
 protected:
  // Shown in the advisor or waiting on the stack.
  static bool Started(const std::string& name) {
    const TutorialManager* manager = TutorialManager::Instance();
    const TutorialAdvisor* advisor = manager->TutorialAdvisor();
    if (advisor->IsBusy() && advisor->StepData()->StepName() == name) return true;
    const auto& stacked = manager->StackedSteps();
    return std::any_of(stacked.begin(), stacked.end(),
                       [&](const auto& step) { return step->StepName() == name; });
  }
  // From `level` to the next one in the menu, made instant, and the menu's wait after it.
  void UpgradeFrom(int level) {
    PlayAt(level, 1e9);
    Tree().Settings()->TreeUpdateSteps[static_cast<std::size_t>(level + 1)].UpgradeTimeCost = 0;
    ASSERT_TRUE(driver_.Tap("Canvas/SafeArea/Menus/HUD/BottomBar/UpgradeButton"));
    UI::TreeUpgradeMenu* menu = UI::TreeUpgradeMenu::Instance();
    ASSERT_TRUE(StepUntil([menu] { return menu->IsActive() && !menu->IsCentering(); }));
    app_.Step(2);
    ASSERT_TRUE(driver_.Tap("Canvas/SafeArea/Menus/TreeUpgradeMenu/UpgradeButton"));
    ASSERT_EQ(Tree().TreeLevel(), level + 1);
    ASSERT_TRUE(StepUntil([menu] { return !menu->Node()->ActiveSelf(); }, 1200));
    Seconds(4);
  }
};

TEST_F(LevelUpSteps, OnlyTheStepOfTheLevelReachedComesUp) {
  UpgradeFrom(15);
  EXPECT_TRUE(Started("FunAndBusiness"));
  EXPECT_TRUE(Started("CollectingEcoPoints"));  // from level 5 on
  for (const char* later : {"VisitPoints", "Praise1"}) EXPECT_FALSE(Started(later)) << later;
}

TEST_F(LevelUpSteps, PastItsLevelTheExactLevelStepStaysAway) {
  UpgradeFrom(16);
  EXPECT_FALSE(Started("FunAndBusiness"));
  EXPECT_TRUE(Started("CollectingEcoPoints"));
}

}  // namespace
}  // namespace Orlin::Tutorial
