/*
 * Decides for one screen element whether its step may move the cut-out and whether it shows now or
 * waits. ActivateWhen runs the base activation, tests the gate and calls ShowOrQueue, which goes
 * to the advisor or to the manager's stack. The components share one cut-out transform, so the
 * last to place it wins.
 */
#include "tutorial/tutorial_step_component.h"

#include "engine/core/rect_transform.h"
#include "engine/core/scene_node.h"
#include "tutorial/tutorial_advisor.h"
#include "tutorial/tutorial_manager.h"
#include "world/trees/tree_manager.h"
#include "world/trees/tree_record.h"

ORLIN_CLASS(Orlin::Tutorial::TutorialStepComponent, "Orlin.Tutorial.TutorialStepComponent")

namespace Orlin::Tutorial {

void TutorialStepComponent::Reflect(engine::ClassBuilder<TutorialStepComponent>& b) {
  ORLIN_FIELDS(b, tutorialStep, cutoutActive, cutoutPosition, cutoutDimension, minAnchor, maxAnchor,
               pivot)
}

void TutorialStepComponent::Activate() {
  if (IsDone()) return;
  const TutorialManager* manager = TutorialManager::Instance();
  const Tutorial::TutorialAdvisor* advisor = manager ? manager->TutorialAdvisor() : nullptr;
  // The step already on screen passes this test, so activating it again refreshes its cut-out.
  if (advisor && advisor->IsBusy() && advisor->StepData() != tutorialStep.Shared()) return;
  PlaceCutout();
}

void TutorialStepComponent::PlaceCutout() const {
  TutorialManager* manager = TutorialManager::Instance();
  engine::RectTransform* cutout = manager ? manager->CutoutTransform() : nullptr;
  if (!cutout) return;
  if (cutoutActive) {
    // Pivot and anchors are set first because size delta and anchored position are expressed
    // relative to them.
    cutout->SetPivot(pivot);
    cutout->SetAnchorMin(minAnchor);
    cutout->SetAnchorMax(maxAnchor);
    cutout->SetSizeDelta(cutoutDimension);
    cutout->SetAnchoredPosition({cutoutPosition.x, cutoutPosition.y});
  }
  cutout->Node()->SetActive(cutoutActive);
}

void TutorialStepComponent::ActivateWhen(bool gate) {
  // The qualified name bypasses virtual dispatch: an override of Activate that calls ActivateWhen
  // would otherwise recurse without end.
  TutorialStepComponent::Activate();
  if (IsDone() || !gate) return;
  ShowOrQueue();
}

void TutorialStepComponent::ShowOrQueue() {
  TutorialManager* manager = TutorialManager::Instance();
  if (!manager || !tutorialStep) return;
  TutorialAdvisor* advisor = manager->TutorialAdvisor();
  // A missing advisor also queues the step, and CheckStackOnce leaves it there until an advisor
  // exists.
  if (!advisor || advisor->IsBusy())
    manager->RegisterStepForStack(tutorialStep.Shared(), this);
  else
    advisor->SetStepData(tutorialStep.Shared());
}

void ActivateEach(const std::vector<engine::Ref<TutorialStepComponent>>& steps) {
  for (const auto& step : steps)
    if (step) step->Activate();
}

int TutorialStepComponent::TreeLevel() {
  const auto& tree = GameLogic::TreeManager::Instance().CurrentTree();
  return tree ? tree->TreeLevel() : 0;
}

}  // namespace Orlin::Tutorial
