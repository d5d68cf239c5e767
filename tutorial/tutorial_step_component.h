// The scene side of a tutorial step: sits on the screen element the step explains, which calls
// Activate when the moment has come. The base activation places the manager's cut-out highlight
// as configured here; each step kind then tests its own gate and shows its step in the advisor
// or queues it while the advisor is busy.
#pragma once

#include <vector>

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

#include "engine/core/asset_ref.h"
#include "engine/core/script.h"
#include "tutorial/tutorial_step.h"

namespace Orlin::Tutorial {

class TutorialStepComponent : public engine::Script {
 public:
  ORLIN_REFLECT(TutorialStepComponent);

  engine::AssetRef<TutorialStep> tutorialStep;
  bool cutoutActive = false;
  glm::vec3 cutoutPosition{0.0f};
  glm::vec2 cutoutDimension{0.0f};
  glm::vec2 minAnchor{0.5f, 0.5f};
  glm::vec2 maxAnchor{0.5f, 0.5f};
  glm::vec2 pivot{0.5f, 0.5f};

  // Places the cut-out unless the step is done or the advisor shows another step (whose cut-out
  // stays). Kinds call it first, then gate and show.
  virtual void Activate();
  // Sets the manager's cut-out as configured here: placed and shown, or hidden.
  void PlaceCutout() const;
  virtual void OnDone() {}

  // A component without a step counts as done: there is nothing to show.
  bool IsDone() const { return !tutorialStep || tutorialStep->IsDone(); }

 protected:
  // The usual rule after the base activation: nothing when done or when the gate fails; queued
  // while the advisor is busy, otherwise shown at once.
  void ActivateWhen(bool gate);
  // Shows the step now, or queues it while the advisor is busy.
  void ShowOrQueue();
  // The current tree's level (0 without a tree).
  static int TreeLevel();
};

// Activates each step that is set, in order.
void ActivateEach(const std::vector<engine::Ref<TutorialStepComponent>>& steps);

}  // namespace Orlin::Tutorial

ORLIN_DECLARE_TYPE(Orlin::Tutorial::TutorialStepComponent)
