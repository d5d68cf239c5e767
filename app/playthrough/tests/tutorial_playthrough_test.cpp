// A new player led by the tutorial on the shipped content: the welcome after planting (three
// pages: Next, Next, OK), the water bar's step at the third watering with its cut-out, the
// first affordable upgrade, the tree-upgrade menu's step, and the first habitat's step once it
// is out of view; each shows once, and after a restart none comes back.
#include <gtest/gtest.h>

#include <string>

#include "app/playthrough/tests/game_run.h"
#include "engine/core/scene_node.h"
#include "progression/notifiers/world_notifier_manager.h"
#include "tutorial/tutorial_advisor.h"
#include "tutorial/tutorial_manager.h"
#include "tutorial/tutorial_step.h"
#include "world/trees/tree_controller.h"

namespace orlin::testing {
namespace {

using engine::UiDriver;
using Orlin::GameLogic::TreeManager;

constexpr const char* kAdvisor = "Canvas/SafeArea/Tutorial/Advisor";
constexpr const char* kCutout = "Canvas/SafeArea/Tutorial/Advisor/Cutout";
constexpr const char* kUpgradeMenu = "Canvas/SafeArea/Menus/TreeUpgradeMenu";

template <class Done>
bool StepUntil(GameRun& run, Done done, int frames = 600) {
  for (int i = 0; i < frames && !done(); ++i) run.app_.Step();
  return done();
}
// The step the advisor shows ("-" when it is hidden).
std::string Shown() {
  const auto* manager = Orlin::Tutorial::TutorialManager::Instance();
  const auto* advisor = manager ? manager->TutorialAdvisor() : nullptr;
  return advisor && advisor->IsBusy() && advisor->StepData() ? advisor->StepData()->StepName()
                                                             : "-";
}
std::string Button() {
  return GameRun::Shown(std::string(kAdvisor) + "/Panel/NextButton/Label");
}
// Pages through the shown step, collecting the button's texts.
std::string PageThrough(GameRun& run) {
  std::string buttons;
  for (int i = 0; i < 10 && Shown() != "-"; ++i) {
    buttons += (buttons.empty() ? "" : " ") + Button();
    if (!run.driver_.Tap(std::string(kAdvisor) + "/Panel/NextButton"))
      return buttons + " (no button)";
    run.app_.Step(2);
  }
  return buttons;
}
void WaterThreeTimes(GameRun& run) {
  engine::SceneNode* tree =
      TreeManager::Instance().CurrentTreeController()->LookAtTransform()->Node();
  for (int tap = 0; tap < 3; ++tap) ASSERT_TRUE(run.driver_.TapWorld(tree));
}

TEST(TutorialPlaythroughTest, ANewPlayerIsLedStepByStepAndNoStepComesBackAfterARestart) {
  DataFolder folder;
  {
    GameRun run(folder.Path(), std::nullopt, /*consent=*/true);
    ASSERT_TRUE(run.RunToGame()) << run.Errors();
    ASSERT_TRUE(run.RunToPlayable()) << UiDriver::ScreenAsText() << run.Errors();

    // Two seconds after planting: the welcome, three pages.
    ASSERT_TRUE(StepUntil(run, [] { return Shown() == "Intro"; })) << UiDriver::ScreenAsText();
    EXPECT_TRUE(GameRun::Showing("Welcome!")) << UiDriver::ScreenAsText();
    EXPECT_EQ(PageThrough(run), "Next Next OK");

    // The water bar's step after the third watering, its cut-out over the bar.
    WaterThreeTimes(run);
    ASSERT_TRUE(StepUntil(run, [] { return Shown() == "Watering"; })) << UiDriver::ScreenAsText();
    EXPECT_TRUE(UiDriver::Find(kCutout)->ActiveSelf());
    EXPECT_EQ(PageThrough(run), "Next OK");

    // The first affordable upgrade, then the menu's own step.
    for (int minute = 0; minute < 5 && Shown() != "TreeUpgrade"; ++minute) {
      WaterThreeTimes(run);
      run.app_.AdvanceSeconds(30, 1.0 / 10);
    }
    ASSERT_EQ(Shown(), "TreeUpgrade") << UiDriver::ScreenAsText();
    EXPECT_EQ(PageThrough(run), "OK");
    ASSERT_TRUE(run.driver_.Tap(std::string(kHud) + "/BottomBar/UpgradeButton"));
    ASSERT_TRUE(StepUntil(run, [] { return Shown() == "TreeUpgradeMenu"; }))
        << UiDriver::ScreenAsText();
    EXPECT_EQ(PageThrough(run), "Next OK");
    // The upgrade to level 2: the world is rebuilt and the tree view comes back.
    ASSERT_TRUE(StepUntil(run, [] { return !Orlin::GameLogic::WorldInputGate::IsInputBlocked(); }));
    ASSERT_TRUE(run.driver_.Tap(std::string(kUpgradeMenu) + "/UpgradeButton"))
        << UiDriver::ScreenAsText();
    ASSERT_TRUE(StepUntil(
        run, [] { return Level() == 2 && GameRun::Playable(); }, 1200))
        << UiDriver::ScreenAsText();

    // The first habitat's marker starts its step once the habitat is out of view.
    auto& markers = Orlin::GameLogic::WorldNotifierManager::Instance();
    markers.RegisterNewWorldNotifier(Orlin::UI::WorldNotifierType::Item, {0, 0.2f, -40}, "item");
    ASSERT_TRUE(StepUntil(run, [] { return Shown() == "FirstItem"; })) << UiDriver::ScreenAsText();
    PageThrough(run);
    run.app_.Step(2);
    EXPECT_FALSE(markers.Contains("item")) << "released once its step is done";
    for (const char* step : {"Intro", "Watering", "TreeUpgrade", "TreeUpgradeMenu", "FirstItem"})
      EXPECT_TRUE(engine::SettingsStore::Default()->GetInt(
                      Orlin::Tutorial::TutorialStep::DoneKey(step), 0) == 1)
          << step;
    EXPECT_EQ(run.Errors(), "");
  }
  {
    GameRun run(folder.Path());
    ASSERT_TRUE(run.RunToGame()) << run.Errors();
    ASSERT_TRUE(run.RunToPlayable()) << UiDriver::ScreenAsText() << run.Errors();
    WaterThreeTimes(run);
    run.app_.AdvanceSeconds(10);
    EXPECT_EQ(Shown(), "-") << "every step the player paged through stays done";
  }
}

}  // namespace
}  // namespace orlin::testing
