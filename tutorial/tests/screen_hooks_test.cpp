// What the screens tell the tutorial: the water bar starts its watering step when the intro
// ends and reports watering to the onboarding (and a dry bar of a young tree to its tap finger);
// the bottom bar starts its step once the next level is affordable and the bar is on screen.
#include <gtest/gtest.h>

#include "hud/displays/bottom_bar.h"
#include "hud/displays/water_display.h"
#include "tutorial/onboarding/on_boarding_manager.h"
#include "tutorial/tests/tutorial_fixture.h"
#include "world/player/local_player.h"

namespace Orlin::Tutorial::Testing {
namespace {

class ScreenHooks : public TutorialTest {
 protected:
  ScreenHooks() {
    engine::SceneNode* n = engine::SceneNode::Create("OnBoarding");
    n->SetActive(false);
    finger = engine::SceneNode::Create("FingerTap", n);
    onboarding = n->AddComponent<OnBoardingManager>();
    onboarding->fingerTap = finger;
    n->SetActive(true);
    app_.Step();
  }
  UI::WaterDisplay* AddWaterBar(TutorialStepComponent* step) {
    engine::SceneNode* n = ui.Element("WaterBar", engine::Rect(0, 500, 200, 20));
    n->SetActive(false);
    auto* bar = n->AddComponent<UI::WaterDisplay>();
    bar->wateringStep = step;
    n->SetActive(true);
    return bar;
  }
  void WaterChanged(double level, bool added) {
    tree->SetWaterLevel(level);
    GameLogic::TreeRecord::OnTreeWaterLevelChanged.Invoke(added);
  }

  engine::SceneNode* finger = nullptr;
  OnBoardingManager* onboarding = nullptr;
};

TEST_F(ScreenHooks, TheIntroEndStartsTheWateringStepOnceEvenWithTheBarHidden) {
  auto* watering = AddStep<WateringBarStep>("Watering");
  UI::WaterDisplay* bar = AddWaterBar(watering);
  auto* intro = AddStep<IntroStep>("Intro", 3);
  intro->Activate();
  bar->Node()->SetActive(false);  // the HUD hidden while the world is rebuilt
  Finish();
  EXPECT_TRUE(watering->IsListening());
  for (int i = 0; i < 3; ++i) WaterChanged(10.0 * (i + 1), true);
  EXPECT_TRUE(Shows(watering));
}

TEST_F(ScreenHooks, WateringTellsTheOnboardingAndADryYoungTreeShowsTheTapFinger) {
  AddWaterBar(nullptr);
  onboarding->TimerTapActive = false;
  WaterChanged(0, false);
  EXPECT_TRUE(finger->ActiveSelf());
  WaterChanged(100, true);  // full
  EXPECT_FALSE(finger->ActiveSelf());
  EXPECT_TRUE(onboarding->Taped && onboarding->ZenModeTaped && onboarding->DailyLoginTaped &&
              onboarding->FreeRewardsTaped);
  SetTreeLevel(5);
  WaterChanged(0, false);
  EXPECT_FALSE(finger->ActiveSelf());  // from level 5 on the finger stays away
}

TEST_F(ScreenHooks, TheBottomBarStartsItsStepOnceTheNextLevelIsAffordable) {
  auto data = std::make_shared<GameData::TreeData>();
  GameData::UpdateSteps one, two;
  one.Level = 1;
  two.Level = 2;
  two.PointsRequired = 60;
  data->TreeUpdateSteps = {GameData::UpdateSteps{}, one, two};
  tree->SetSettings(data);
  auto* step = AddStep<IntroToTreeUpgradeStep>("TreeUpgrade");
  engine::SceneNode* n = ui.Element("BottomBar", engine::Rect(0, 0, 540, 120));
  n->SetActive(false);
  auto* bar = n->AddComponent<UI::BottomBar>();
  bar->treeLevelUpStep = step;
  GameLogic::LocalPlayer::Instance().SetEcoPoints(50);
  n->SetActive(true);
  app_.Step();
  EXPECT_FALSE(advisor->IsBusy());
  // Hidden under a full-screen menu, the bar keeps its step until it is on screen again.
  n->SetActive(false);
  GameLogic::LocalPlayer::Instance().SetEcoPoints(60);
  app_.Step();
  EXPECT_FALSE(advisor->IsBusy());
  n->SetActive(true);
  app_.Step();
  EXPECT_TRUE(Shows(step));
}

}  // namespace
}  // namespace Orlin::Tutorial::Testing
