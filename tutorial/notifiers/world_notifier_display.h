// The screen side of the world notifiers: every frame, while the plain HUD shows, tests the most
// urgent marker and, when its object is out of the camera's view, shows the screen-edge arrow on
// the side to turn to (and asks the onboarding for its swipe hint at a socket). The tutorial's
// item marker starts the tutorial step instead, and is released once that step is done so the
// markers behind it show again.
#pragma once

#include "engine/core/object.h"
#include "foundation/core/cached_scene_behaviour.h"
#include "tutorial/deferred_activation.h"

namespace engine {
class Camera;
}
namespace Orlin::UI {
class UIWorldNotifierController;
}

namespace Orlin::Tutorial {

class TutorialStepComponent;

class WorldNotifierDisplay : public Quarn::CachedSceneBehaviour {
 public:
  ORLIN_REFLECT(WorldNotifierDisplay);

  engine::Ref<TutorialStepComponent> tutorialStep;
  engine::Ref<UI::UIWorldNotifierController> LeftWorldNotifier;
  engine::Ref<UI::UIWorldNotifierController> RightWorldNotifier;
  engine::Ref<engine::Camera> renderingCamera;

  // Starts the tutorial step once the screen is free, trying again every 3 s of game time; one
  // attempt waits at a time.
  void TryActivateTutorial();
  int PendingActivations() const { return deferred.PendingCount(); }

  // Whether a viewport point (x, y across the screen, z the distance in front) counts as seen:
  // in front of the camera and within a tenth of the view beyond its edges.
  static bool InView(const glm::vec3& viewport);
  // Whether the marker at `object` is to the camera's right: the signed angle from the object to
  // the camera about the world's up axis is positive.
  static bool TurnRight(const glm::vec3& object, const glm::vec3& camera);

  void Update() override;

 private:
  void HideEdges();
  void SetSwipeNeeded(bool value);

  DeferredActivation deferred{3.0};
};

}  // namespace Orlin::Tutorial

ORLIN_DECLARE_TYPE(Orlin::Tutorial::WorldNotifierDisplay)
