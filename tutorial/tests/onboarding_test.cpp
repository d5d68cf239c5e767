// The onboarding's hints against the tree level and the player's watering, and the world
// notifiers' edge arrows and tutorial marker against the camera, the menus and zen mode. A menu
// stands in as the current one and a dialog node as the open dialog.
#include <gtest/gtest.h>

#include "engine/core/transform.h"
#include "engine/render/camera.h"
#include "foundation/serialization/stash_manager.h"
#include "hud/widgets/small_widgets.h"
#include "progression/notifiers/world_notifier_manager.h"
#include "tutorial/notifiers/world_notifier_display.h"
#include "tutorial/onboarding/on_boarding_manager.h"
#include "tutorial/tests/tutorial_fixture.h"
#include "ui_framework/menus/menu.h"
#include "ui_framework/menus/menu_manager.h"
#include "world/zen/zen_mode_manager.h"

namespace Orlin::Tutorial::Testing {
namespace {

// Fixture with a real MenuManager holding two menus, HUD and ShopMenu, so a test can make the
// screen free or blocked. The onboarding is made separately by StartOnboarding, because it reads
// the tree level when it starts and a test sets that level first.
class Hints : public TutorialTest {
 protected:
  Hints() {
    menusNode = ui.Element("Menus", engine::Rect(0, 0, 800, 600));
    // Kept inactive until startMenu is set and both menus are in place, so the manager does not
    // start half configured.
    menusNode->SetActive(false);
    auto menu = [&](const char* name) {
      engine::SceneNode* n = ui.Element(name, engine::Rect(0, 0, 800, 600), menusNode);
      n->SetActive(false);
      return n->AddComponent<Quarn::Menu>();
    };
    menu("HUD");
    menu("ShopMenu");
    menus = menusNode->AddComponent<Quarn::MenuManager>();
    menus->startMenu = "HUD";
    menusNode->SetActive(true);
    app_.Step();
  }

  // Makes the onboarding at the current tree level.
  OnBoardingManager* StartOnboarding(bool withMole = true, bool withDailyLogin = true) {
    engine::SceneNode* n = engine::SceneNode::Create("OnBoarding");
    // Inactive while its fields are filled, so that OnInitialized already finds the fingers to
    // hide and ApplyLevel the steps to request.
    n->SetActive(false);
    tapFinger = engine::SceneNode::Create("FingerTap", n);
    swipeFinger = engine::SceneNode::Create("FingerSwipe", n);
    auto* onboarding = n->AddComponent<OnBoardingManager>();
    onboarding->fingerTap = tapFinger;
    onboarding->fingerSwipe = swipeFinger;
    onboarding->zenModeTutorial = AddStep<ZenModeStep>("ZenModeStep");
    if (withMole) onboarding->moleTutorial = AddStep<MoleStep>("MoleStep");
    if (withDailyLogin)
      onboarding->dailyLoginTutorial = AddStep<DailyLoginBonusStep>("DailyLoginStep");
    n->SetActive(true);
    app_.Step();
    return onboarding;
  }

  void OpenMenu(const char* name) {
    if (Quarn::Menu* current = menus->CurrentMenu()) menus->DeactivateMenuImmediately(current);
    menus->ActivateMenuImmediately(name);
    app_.Step();
  }

  engine::SceneNode* menusNode = nullptr;
  Quarn::MenuManager* menus = nullptr;
  engine::SceneNode *tapFinger = nullptr, *swipeFinger = nullptr;
};

// Runs once without watering and once with it at 2.5 s. The check at 3.5 s is past the 3 s limit;
// in both cases the timer is off by then, so the finger's state still holds 5 s later.
TEST_F(Hints, ANewPlayerWhoDoesNotWaterSeesTheTapFingerAfterThreeSeconds) {
  for (bool waters : {false, true}) {
    SCOPED_TRACE(waters);
    OnBoardingManager* onboarding = StartOnboarding();
    EXPECT_TRUE(onboarding->TimerTapActive);
    app_.AdvanceSeconds(2.5);
    if (waters) onboarding->Taped = true;
    app_.AdvanceSeconds(1);
    EXPECT_EQ(tapFinger->ActiveSelf(), !waters);
    EXPECT_FALSE(onboarding->TimerTapActive);
    app_.AdvanceSeconds(5);
    EXPECT_EQ(tapFinger->ActiveSelf(), !waters);
    // Removes the manager and its fingers so the second pass gets a fresh one with its timer at
    // zero.
    engine::Object::DestroyImmediate(onboarding->Node());
  }
}

TEST_F(Hints, TheTapFingerWaitsNotForPlayersAboveLevelOneAndGoesAtLevelFive) {
  SetTreeLevel(2);
  OnBoardingManager* onboarding = StartOnboarding();
  app_.AdvanceSeconds(4);
  EXPECT_FALSE(tapFinger->ActiveSelf());
  // Shown by hand, as the tap timer is not armed at level 2, so that the level-up has a finger to
  // hide.
  onboarding->SetFingerTapActive(true);
  // Only the event is raised, without a real upgrade; the handler works from the event's argument.
  GameLogic::TreeRecord::OnTreeLevelUpgraded.Invoke(5);
  EXPECT_FALSE(tapFinger->ActiveSelf());
  EXPECT_TRUE(onboarding->TimerSwipeActive);
}

TEST_F(Hints, AtLevelFiveTheSwipeFingerShowsOnceAfterThreeSecondsOfANeededSwipe) {
  SetTreeLevel(5);
  OnBoardingManager* onboarding = StartOnboarding();
  // These 4 s would exceed the 3 s limit if they counted, but swipeTime grows only while a swipe
  // is needed.
  app_.AdvanceSeconds(4);
  EXPECT_FALSE(swipeFinger->ActiveSelf());  // not needed yet
  onboarding->SetSwipeNeeded(true);
  app_.AdvanceSeconds(3.1);
  EXPECT_TRUE(swipeFinger->ActiveSelf());
  EXPECT_FALSE(onboarding->TimerSwipeActive);
  onboarding->SetSwipeNeeded(false);
  EXPECT_FALSE(swipeFinger->ActiveSelf());
}

// Mole and daily login are left out because level 12 would start them as well and the advisor
// could be busy with those.
TEST_F(Hints, AtLevelTwelveTheZenStepWaitsForFiveSecondsWithoutWateringAndAFreeScreen) {
  SetTreeLevel(12);
  OnBoardingManager* onboarding = StartOnboarding(false, false);
  app_.AdvanceSeconds(4);
  onboarding->ZenModeTaped = true;  // watering starts the wait again
  app_.AdvanceSeconds(4);
  EXPECT_FALSE(advisor->IsBusy());
  OpenMenu("ShopMenu");
  // The 5 s limit is passed early in this stretch, and from then on each frame finds the menu in
  // the way while one deferred attempt stays listed.
  app_.AdvanceSeconds(12);
  EXPECT_FALSE(advisor->IsBusy());
  OpenMenu("HUD");
  // 0.2 s is enough because the expired timer tries the step every frame; it does not have to wait
  // for the 5 s retry.
  app_.AdvanceSeconds(0.2);
  EXPECT_EQ(Showing(), "ZenModeStep");
}

// Checks that waits do not pile up: at 30 frames a second ten minutes are 18000 frames, and zen
// mode and daily login ask again on each one once their timers run out. Free rewards is armed at
// level 14 too, but its step is not set here, so it adds nothing.
TEST_F(Hints, WithAMenuOpenForTenMinutesOneActivationPerStepWaits) {
  SetTreeLevel(14);
  OpenMenu("ShopMenu");
  OnBoardingManager* onboarding = StartOnboarding();  // mole and the timed steps all wait
  for (int minute = 0; minute < 10; ++minute) {
    app_.AdvanceSeconds(60, 1.0 / 30);
    EXPECT_LE(onboarding->PendingActivations(), 3);
  }
  EXPECT_EQ(onboarding->PendingActivations(), 3);  // zen, daily login, mole
  EXPECT_FALSE(advisor->IsBusy());
  OpenMenu("HUD");
  app_.AdvanceSeconds(5.1);
  EXPECT_NE(Showing(), "-");
}

TEST_F(Hints, ZenModeAlreadyUsedKeepsItsTimerOff) {
  Quarn::StashManager::SetBool("ZenModeUsed", true);
  SetTreeLevel(12);
  StartOnboarding(false, false);
  app_.AdvanceSeconds(12);
  EXPECT_EQ(Showing(), "-");
}

// Adds a camera at (0, 1, -5), two edge arrows and the display to the menus of Hints.
class Markers : public Hints {
 protected:
  Markers() {
    engine::SceneNode* cameraNode = engine::SceneNode::Create("WorldCamera");
    cameraNode->GetTransform()->SetPosition({0, 1, -5});
    camera = cameraNode->AddComponent<engine::Camera>();
    auto edge = [&](const char* name) {
      engine::SceneNode* n = ui.Element(name, engine::Rect(0, 300, 40, 40));
      n->SetActive(false);
      return n->AddComponent<UI::UIWorldNotifierController>();
    };
    left = edge("Left");
    right = edge("Right");
    item = AddStep("ItemStep");
    engine::SceneNode* n = engine::SceneNode::Create("WorldNotifiers");
    display = n->AddComponent<WorldNotifierDisplay>();
    display->LeftWorldNotifier = left;
    display->RightWorldNotifier = right;
    display->renderingCamera = camera;
    display->tutorialStep = item;
  }
  // The managers are reached through Instance() and not owned by the fixture, so markers and zen
  // mode left over would leak into the next test.
  ~Markers() override {
    for (const char* id : {"socket", "mole", "item"})
      GameLogic::WorldNotifierManager::Instance().ReleaseWorldNotifier(id);
    GameLogic::ZenModeManager::Instance().SetZenModeState(GameLogic::ZenModeState::DISABLED);
  }
  void Register(UI::WorldNotifierType type, glm::vec3 at, const char* id) {
    GameLogic::WorldNotifierManager::Instance().RegisterNewWorldNotifier(type, at, id);
  }
  // Steps one frame so Update has run, then gives the arrows as two characters: "L-" is left only,
  // "--" is none.
  std::string Edges() {
    app_.Step();
    return std::string(left->Node()->ActiveSelf() ? "L" : "-") +
           (right->Node()->ActiveSelf() ? "R" : "-");
  }

  engine::Camera* camera = nullptr;
  UI::UIWorldNotifierController *left = nullptr, *right = nullptr;
  TutorialStepComponent* item = nullptr;
  WorldNotifierDisplay* display = nullptr;
};

TEST_F(Markers, AnObjectOutOfViewShowsTheEdgeToTurnToAndOneJustOutsideCountsAsSeen) {
  struct Case {
    const char* what;
    glm::vec3 at;
    const char* edges;
  };
  // With this camera the turn side follows the sign of 5 * x: x = 6 gives 30 and right, x = -6
  // gives -30 and left. The last case lies one unit in front of the camera but too far sideways to
  // be in view.
  const Case cases[] = {
      {"in front", {0, 1, 0}, "--"},
      {"behind the camera, on its right", {6, 1, -8}, "-R"},
      {"behind the camera, on its left", {-6, 1, -8}, "L-"},
      {"far to the right", {30, 1, -4}, "-R"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Register(UI::WorldNotifierType::Socket, c.at, "socket");
    EXPECT_EQ(Edges(), c.edges);
    GameLogic::WorldNotifierManager::Instance().ReleaseWorldNotifier("socket");
  }
  // Just past the right edge of the view, within a tenth of it.
  const glm::vec3 edge = camera->ViewportToWorldPoint({1.05f, 0.5f, 5});
  EXPECT_TRUE(WorldNotifierDisplay::InView(camera->WorldToViewportPoint(edge)));
  EXPECT_FALSE(WorldNotifierDisplay::InView({1.2f, 0.5f, 5}));
  EXPECT_FALSE(WorldNotifierDisplay::InView({0.5f, 0.5f, -1}));
}

TEST_F(Markers, NoArrowWhileAMenuIsOpenOrInZenModeAndTheSwipeHintFollowsTheSocket) {
  SetTreeLevel(5);
  OnBoardingManager* onboarding = StartOnboarding();
  Register(UI::WorldNotifierType::Socket, {6, 1, -8}, "socket");
  EXPECT_EQ(Edges(), "-R");
  EXPECT_TRUE(onboarding->SwipeNeeded());
  OpenMenu("ShopMenu");
  EXPECT_EQ(Edges(), "--");
  EXPECT_FALSE(onboarding->SwipeNeeded());
  OpenMenu("HUD");
  EXPECT_EQ(Edges(), "-R");
  GameLogic::ZenModeManager::Instance().SetZenModeState(GameLogic::ZenModeState::TREE_VIEW);
  EXPECT_EQ(Edges(), "--");
  GameLogic::ZenModeManager::Instance().SetZenModeState(GameLogic::ZenModeState::DISABLED);
  GameLogic::WorldNotifierManager::Instance().ReleaseWorldNotifier("socket");
  Register(UI::WorldNotifierType::Mole, {6, 1, -8}, "mole");
  EXPECT_EQ(Edges(), "-R");
  EXPECT_FALSE(onboarding->SwipeNeeded());
}

TEST_F(Markers, TheItemMarkerStartsItsStepAndOnceDoneGivesWayToTheOthers) {
  Register(UI::WorldNotifierType::Socket, {6, 1, -8}, "socket");
  // No frame runs between the two registrations, so the socket's arrow has not been switched on
  // before the item takes the front.
  Register(UI::WorldNotifierType::Item, {6, 1, -8}, "item");
  EXPECT_EQ(Edges(), "--");  // the item marker comes first and shows no arrow
  EXPECT_TRUE(Shows(item));
  Finish();
  EXPECT_EQ(Edges(), "-R");
  EXPECT_FALSE(GameLogic::WorldNotifierManager::Instance().Contains("item"));
}

TEST_F(Markers, TheItemStepWaitsForAFreeScreenWithOneAttemptPending) {
  OpenMenu("ShopMenu");
  Register(UI::WorldNotifierType::Item, {6, 1, -8}, "item");
  for (int i = 0; i < 5; ++i) {
    app_.AdvanceSeconds(1);
    EXPECT_EQ(display->PendingActivations(), 0);  // a menu other than the HUD: nothing tested
  }
  // Called directly, past Update's HUD check; the second call finds the first wait running and
  // adds nothing.
  display->TryActivateTutorial();
  display->TryActivateTutorial();
  EXPECT_EQ(display->PendingActivations(), 1);
  app_.AdvanceSeconds(3.1);
  EXPECT_EQ(display->PendingActivations(), 1);  // tried again: the menu is still open
  OpenMenu("HUD");
  // With the HUD back, Update can also start the step itself, ahead of the queued attempt.
  app_.AdvanceSeconds(3.1);
  EXPECT_TRUE(Shows(item));
}

}  // namespace
}  // namespace Orlin::Tutorial::Testing
