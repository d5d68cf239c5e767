/*
 * Runs idle timers that show a finger hint or start a tutorial step when the player does not act.
 * Setup waits for a current tree: TryInitialize runs at start and again on Update until one
 * exists, then ApplyLevel arms the timers from its level, and later level-up events go through
 * ApplyLevel too. Update advances the armed timers on frame time, and the public flags stop or
 * restart them. Steps blocked by a menu or dialog go to the deferred list, which OnShutdown
 * empties.
 */
#include "tutorial/onboarding/on_boarding_manager.h"

#include "engine/core/scene_node.h"
#include "engine/core/time.h"
#include "engine/input/input.h"
#include "foundation/serialization/stash_manager.h"
#include "tutorial/tutorial_step_component.h"
#include "world/trees/tree_manager.h"
#include "world/trees/tree_record.h"

ORLIN_CLASS(Orlin::Tutorial::OnBoardingManager, "Orlin.Tutorial.OnBoardingManager")

namespace Orlin::Tutorial {

void OnBoardingManager::Reflect(engine::ClassBuilder<OnBoardingManager>& b) {
  ORLIN_FIELDS(b, fingerTap, fingerSwipe, timeUntilFingerTapFirstTime,
               timeUntilFingerSwipeFirstTime, timeUntilZenModeTutorial, timeUntilDailyLoginTutorial,
               timeUntilFreeRewardsTutorial, zenModeTutorial, firefliesTutorial, moleTutorial,
               dailyLoginTutorial, freeRewardsTutorial)
}

// True only permits the swipe timer in Update to count; the finger itself appears after the wait.
void OnBoardingManager::SetSwipeNeeded(bool value) {
  swipeNeeded = value;
  if (!value) SetFingerSwipeActive(false);
}

void OnBoardingManager::SetFingerSwipeActive(bool value) {
  if (fingerSwipe) fingerSwipe->SetActive(value);
}

void OnBoardingManager::SetFingerTapActive(bool value) {
  if (fingerTap) fingerTap->SetActive(value);
}

void OnBoardingManager::SetEnableSceneNode(bool value) {
  Node()->SetActive(value);
}

void OnBoardingManager::TryActivateTutorial(TutorialStepComponent* step) {
  deferred.TryActivate(step);
}

void OnBoardingManager::OnInitialized() {
  SetFingerTapActive(false);
  SetFingerSwipeActive(false);
  TryInitialize();
}

void OnBoardingManager::TryInitialize() {
  const auto& tree = GameLogic::TreeManager::Instance().CurrentTree();
  // The initialized flag keeps the level-up subscription to one although Update calls this every
  // frame.
  if (initialized || !tree) return;
  initialized = true;
  const int level = tree->TreeLevel();
  TimerTapActive = level < 2;
  levelUps = GameLogic::TreeRecord::OnTreeLevelUpgraded.Subscribe(
      this, &OnBoardingManager::HandleTreeLevelUpgradedEvent);
  ApplyLevel(level);
}

void OnBoardingManager::HandleTreeLevelUpgradedEvent(int level) {
  if (level == 5) {
    TimerTapActive = false;
    SetFingerTapActive(false);
  }
  ApplyLevel(level);
}

// Level 12 arms zen mode (above 11) and daily login (above 6) but not free rewards (above 13). The
// swipe timer is armed at exactly 5, and a level-up to another level disarms it. Fireflies and
// mole have no idle timer and are requested at once.
void OnBoardingManager::ApplyLevel(int level) {
  TimerSwipeActive = level == 5;
  dailyLoginTimerActive = level > 6;
  freeRewardsTimerActive = level > 13;
  if (level > 11 && !Quarn::StashManager::GetBool("ZenModeUsed", false))
    zenModeButtonTimerActive = true;
  if (level > 7 && !Quarn::StashManager::GetBool("FireFliesCollected", false) &&
      firefliesTutorial && !firefliesTutorial->IsDone())
    TryActivateTutorial(firefliesTutorial.Get());
  if (level > 5 && moleTutorial && !moleTutorial->IsDone()) TryActivateTutorial(moleTutorial.Get());
}

void OnBoardingManager::RunStepTimer(bool& tapped, float& time, float limit,
                                     TutorialStepComponent* step) {
  // The flag is consumed here, so one tap restarts the count once. The time is not cleared at the
  // limit, which lets a step that did not show be tried again on the next frame.
  if (tapped) {
    tapped = false;
    time = 0;
    return;
  }
  time += static_cast<float>(engine::Time::DeltaTime());
  if (time < limit || !step || step->IsDone()) return;
  if (DeferredActivation::ScreenIsFree())
    step->Activate();
  else
    TryActivateTutorial(step);
}

void OnBoardingManager::Update() {
  TryInitialize();
  if (!initialized) return;
  const float delta = static_cast<float>(engine::Time::DeltaTime());
  if (TimerTapActive) {
    if (Taped) {
      tapTime = 0;
      TimerTapActive = false;
    } else if ((tapTime += delta) >= timeUntilFingerTapFirstTime) {
      SetFingerTapActive(true);
      TimerTapActive = false;
    }
  } else if (TimerSwipeActive && swipeNeeded) {
    // The wait must pass without a break: a touch or a held mouse button starts the count over.
    if (engine::Input::TouchCount() > 0 || engine::Input::GetMouseButton(0)) {
      swipeTime = 0;
    } else if ((swipeTime += delta) >= timeUntilFingerSwipeFirstTime) {
      SetFingerSwipeActive(true);
      TimerSwipeActive = false;
    }
  }
  if (zenModeButtonTimerActive)
    RunStepTimer(ZenModeTaped, zenModeButtonTime, timeUntilZenModeTutorial, zenModeTutorial.Get());
  if (dailyLoginTimerActive)
    RunStepTimer(DailyLoginTaped, dailyLoginTime, timeUntilDailyLoginTutorial,
                 dailyLoginTutorial.Get());
  if (freeRewardsTimerActive)
    RunStepTimer(FreeRewardsTaped, freeRewardsTime, timeUntilFreeRewardsTutorial,
                 freeRewardsTutorial.Get());
}

void OnBoardingManager::OnShutdown() {
  levelUps.Reset();
  deferred.Clear();
}

}  // namespace Orlin::Tutorial
