/*
 * Decides each frame what to show for the front marker of WorldNotifierManager. Update first
 * releases item markers whose step is finished, then goes through its gates in order: HUD current
 * and zen mode off, a camera, the object out of view. What is left either starts the tutorial
 * step, directly or through the deferred retry, or turns on one edge arrow. The swipe request is
 * passed to OnBoardingManager when one exists.
 */
#include "tutorial/notifiers/world_notifier_display.h"

#include <glm/geometric.hpp>

#include "engine/core/scene_node.h"
#include "engine/core/transform.h"
#include "engine/render/camera.h"
#include "hud/widgets/small_widgets.h"
#include "progression/notifiers/world_notifier_manager.h"
#include "tutorial/onboarding/on_boarding_manager.h"
#include "tutorial/tutorial_step_component.h"
#include "world/zen/zen_mode_manager.h"

ORLIN_CLASS(Orlin::Tutorial::WorldNotifierDisplay, "Orlin.Tutorial.WorldNotifierDisplay")

namespace Orlin::Tutorial {

using UI::WorldNotifierType;

void WorldNotifierDisplay::Reflect(engine::ClassBuilder<WorldNotifierDisplay>& b) {
  ORLIN_FIELDS(b, tutorialStep, LeftWorldNotifier, RightWorldNotifier, renderingCamera)
}

bool WorldNotifierDisplay::InView(const glm::vec3& p) {
  // A viewport x of 1.05 still counts as seen, 1.2 does not; z must be positive because a point
  // behind the camera can also project inside the range.
  return p.z > 0 && p.x >= -0.1f && p.x <= 1.1f && p.y >= -0.1f && p.y <= 1.1f;
}

bool WorldNotifierDisplay::TurnRight(const glm::vec3& object, const glm::vec3& camera) {
  // The sign of the signed angle about up is the sign of up . (from x to).
  return glm::dot(glm::vec3(0, 1, 0), glm::cross(object, camera)) > 0;
}

void WorldNotifierDisplay::HideEdges() {
  if (LeftWorldNotifier) LeftWorldNotifier->Node()->SetActive(false);
  if (RightWorldNotifier) RightWorldNotifier->Node()->SetActive(false);
}

void WorldNotifierDisplay::SetSwipeNeeded(bool value) {
  if (OnBoardingManager* onboarding = OnBoardingManager::Instance())
    onboarding->SetSwipeNeeded(value);
}

void WorldNotifierDisplay::TryActivateTutorial() {
  deferred.TryActivate(tutorialStep.Get());
}

void WorldNotifierDisplay::Update() {
  auto& markers = GameLogic::WorldNotifierManager::Instance();
  // The item marker is the tutorial's: gone once its step is done, or when there is none.
  while (!markers.Notifiers().empty() &&
         markers.Notifiers().front().NotifierType() == WorldNotifierType::Item &&
         (!tutorialStep || tutorialStep->IsDone()))
    markers.ReleaseWorldNotifier(markers.Notifiers().front().Id());

  if (!DeferredActivation::HudIsCurrent() ||
      GameLogic::ZenModeManager::Instance().IsZenModeActive() || markers.Notifiers().empty()) {
    HideEdges();
    SetSwipeNeeded(false);
    return;
  }
  const auto& marker = markers.Notifiers().front();
  const WorldNotifierType type = marker.NotifierType();
  if (type != WorldNotifierType::Item) {
    if (LeftWorldNotifier) LeftWorldNotifier->UpdateNotifierImage(type);
    if (RightWorldNotifier) RightWorldNotifier->UpdateNotifierImage(type);
  }
  engine::Camera* camera = renderingCamera ? renderingCamera.Get() : engine::Camera::Main();
  if (!camera) return;
  if (InView(camera->WorldToViewportPoint(marker.ObjectPos()))) {
    HideEdges();
    SetSwipeNeeded(false);
    return;
  }
  // The loop above leaves an item in front only while tutorialStep is set and not done, so it is
  // used here without a check.
  if (type == WorldNotifierType::Item) {
    if (DeferredActivation::ScreenIsFree())
      tutorialStep->Activate();
    else
      TryActivateTutorial();
    return;
  }
  const bool right = TurnRight(marker.ObjectPos(), camera->Node()->GetTransform()->Position());
  if (RightWorldNotifier) RightWorldNotifier->Node()->SetActive(right);
  if (LeftWorldNotifier) LeftWorldNotifier->Node()->SetActive(!right);
  SetSwipeNeeded(type == WorldNotifierType::Socket);
}

}  // namespace Orlin::Tutorial
