/*
 * Waiting steps sit in two parallel vectors, the steps themselves and the components that queued
 * them, and are taken from the front. OnStart launches a tasklet running CheckStack, which sleeps
 * and then calls CheckStackOnce to hand a step to the advisor. Code that adds or removes an entry
 * must change both vectors at the same index.
 */
#include "tutorial/tutorial_manager.h"

#include <algorithm>

#include "engine/core/rect_transform.h"
#include "foundation/jobs/tasklet.h"
#include "tutorial/tutorial_advisor.h"
#include "tutorial/tutorial_step.h"
#include "tutorial/tutorial_step_component.h"

ORLIN_CLASS(Orlin::Tutorial::TutorialManager, "Orlin.Tutorial.TutorialManager")

namespace Orlin::Tutorial {

void TutorialManager::Reflect(engine::ClassBuilder<TutorialManager>& b) {
  ORLIN_FIELDS(b, tutorialAdvisor, cutoutTransform, timerInterval)
}

void TutorialManager::RegisterStepForStack(const std::shared_ptr<TutorialStep>& step,
                                           const TutorialStepComponent* component) {
  // Steps are compared by pointer. On a repeated registration the component given first is kept.
  if (!step || std::find(stackedSteps.begin(), stackedSteps.end(), step) != stackedSteps.end())
    return;
  stackedSteps.push_back(step);
  stackedComponents.emplace_back(component);
}

void TutorialManager::RemoveStepFromStack(const std::shared_ptr<TutorialStep>& step) {
  const auto it = std::find(stackedSteps.begin(), stackedSteps.end(), step);
  if (it == stackedSteps.end()) return;
  // This erase needs the index taken from `it`, so it comes before the erase that invalidates the
  // iterator.
  stackedComponents.erase(stackedComponents.begin() + (it - stackedSteps.begin()));
  stackedSteps.erase(it);
}

void TutorialManager::CheckStackOnce() {
  Tutorial::TutorialAdvisor* advisor = tutorialAdvisor.Get();
  if (!advisor || advisor->IsBusy() || stackedSteps.empty()) return;
  const std::shared_ptr<TutorialStep> step = stackedSteps.front();
  const engine::Ref<const TutorialStepComponent> component = stackedComponents.front();
  stackedSteps.erase(stackedSteps.begin());
  stackedComponents.erase(stackedComponents.begin());
  // A dropped step still uses up this check: with A done and B behind it, B waits for the next
  // interval.
  if (step->IsDone()) return;
  if (component)
    component->PlaceCutout();
  else if (cutoutTransform)
    cutoutTransform->Node()->SetActive(false);
  advisor->SetStepData(step);
}

engine::Routine TutorialManager::CheckStack() {
  for (;;) {
    // An interval below a frame would check every frame at most anyway.
    co_await engine::WaitForSeconds{static_cast<double>(std::max(timerInterval, 0))};
    CheckStackOnce();
  }
}

void TutorialManager::OnStart() {
  updateTasklet = Quarn::Tasklet::Create(CheckStack());
}

void TutorialManager::OnDestroy() {
  SingletonSceneBehaviour::OnDestroy();
  // CheckStack loops without end and uses this object, so it has to be stopped here.
  if (updateTasklet) updateTasklet->KillTasklet();
  updateTasklet.reset();
}

}  // namespace Orlin::Tutorial
