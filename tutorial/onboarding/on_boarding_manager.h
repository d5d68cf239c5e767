// Hints for players who hesitate: a finger tapping the tree when a new player does not water it,
// a finger swiping when an off-screen socket marker asks to turn the view, and timed tutorial
// steps (zen mode, daily login, free rewards, fireflies, mole) once the tree is high enough and
// the player has not watered for a while. The timers run on frame time and start again from the
// tree level after a restart.
#pragma once

#include "engine/core/event.h"
#include "engine/core/object.h"
#include "foundation/core/singleton_scene_behaviour.h"
#include "tutorial/deferred_activation.h"

namespace engine {
class SceneNode;
}

namespace Orlin::Tutorial {

class TutorialStepComponent;

class OnBoardingManager : public Quarn::SingletonSceneBehaviour<OnBoardingManager> {
 public:
  ORLIN_REFLECT(OnBoardingManager);

  engine::Ref<engine::SceneNode> fingerTap;
  engine::Ref<engine::SceneNode> fingerSwipe;
  float timeUntilFingerTapFirstTime = 3;
  float timeUntilFingerSwipeFirstTime = 3;
  float timeUntilZenModeTutorial = 5;
  float timeUntilDailyLoginTutorial = 5;
  float timeUntilFreeRewardsTutorial = 5;
  engine::Ref<TutorialStepComponent> zenModeTutorial;
  engine::Ref<TutorialStepComponent> firefliesTutorial;
  engine::Ref<TutorialStepComponent> moleTutorial;
  engine::Ref<TutorialStepComponent> dailyLoginTutorial;
  engine::Ref<TutorialStepComponent> freeRewardsTutorial;

  // Set by the water display whenever water was added.
  bool Taped = false;
  bool ZenModeTaped = false;
  bool DailyLoginTaped = false;
  bool FreeRewardsTaped = false;
  bool TimerSwipeActive = false;
  bool TimerTapActive = false;

  bool SwipeNeeded() const { return swipeNeeded; }
  // Setting false also hides the swipe finger.
  void SetSwipeNeeded(bool value);
  void SetFingerSwipeActive(bool value);
  void SetFingerTapActive(bool value);
  void SetEnableSceneNode(bool value);

  // Activates `step` once the screen is free, trying again every 5 s of game time; one attempt
  // per step waits at a time.
  void TryActivateTutorial(TutorialStepComponent* step);
  void HandleTreeLevelUpgradedEvent(int level);
  int PendingActivations() const { return deferred.PendingCount(); }

 protected:
  void OnInitialized() override;
  void Update() override;
  void OnShutdown() override;

 private:
  // The timers start from the current tree's level, once there is a tree (the world is built
  // after the scene's objects exist).
  void TryInitialize();
  void ApplyLevel(int level);
  // One idle timer of a timed step: the flag resets it, else it counts up to `limit` and then
  // tries the step each frame until it is done.
  void RunStepTimer(bool& tapped, float& time, float limit, TutorialStepComponent* step);

  float tapTime = 0;
  float swipeTime = 0;
  float zenModeButtonTime = 0;
  float dailyLoginTime = 0;
  float freeRewardsTime = 0;
  bool swipeNeeded = false;
  bool initialized = false;
  bool zenModeButtonTimerActive = false;
  bool dailyLoginTimerActive = false;
  bool freeRewardsTimerActive = false;
  DeferredActivation deferred{5.0};
  engine::Subscription levelUps;
};

}  // namespace Orlin::Tutorial

ORLIN_DECLARE_TYPE(Orlin::Tutorial::OnBoardingManager)
