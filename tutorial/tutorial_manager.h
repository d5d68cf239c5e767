// The tutorial's scene singleton: holds the advisor panel and the cut-out highlight, and the
// stack of steps that were activated while the advisor was busy. Every `timerInterval` seconds
// of game time it shows the first queued step when the advisor is free, one step per interval
// in the order they were queued; a queued step that became done meanwhile is dropped.
#pragma once

#include <memory>
#include <vector>

#include "engine/core/object.h"
#include "engine/core/routine.h"
#include "foundation/core/singleton_scene_behaviour.h"

namespace engine {
class RectTransform;
}
namespace Quarn {
class Tasklet;
}

namespace Orlin::Tutorial {

class TutorialAdvisor;
class TutorialStep;
class TutorialStepComponent;

class TutorialManager : public Quarn::SingletonSceneBehaviour<TutorialManager> {
 public:
  ORLIN_REFLECT(TutorialManager);

  engine::Ref<Tutorial::TutorialAdvisor> tutorialAdvisor;
  engine::Ref<engine::RectTransform> cutoutTransform;
  int timerInterval = 1;

  engine::RectTransform* CutoutTransform() const { return cutoutTransform.Get(); }
  Tutorial::TutorialAdvisor* TutorialAdvisor() const { return tutorialAdvisor.Get(); }

  // Appends the step unless it is queued already. The component that queued it, when given,
  // places its cut-out again when the step leaves the stack (others may have moved it since);
  // without one the cut-out is hidden for it.
  void RegisterStepForStack(const std::shared_ptr<TutorialStep>& step,
                            const TutorialStepComponent* component = nullptr);
  void RemoveStepFromStack(const std::shared_ptr<TutorialStep>& step);
  const std::vector<std::shared_ptr<TutorialStep>>& StackedSteps() const { return stackedSteps; }

  // One check of the stack: the first queued step leaves it and shows, unless the advisor is
  // busy; a step done by then is dropped.
  void CheckStackOnce();

 protected:
  void OnStart() override;
  void OnDestroy() override;

 private:
  engine::Routine CheckStack();

  std::shared_ptr<Quarn::Tasklet> updateTasklet;
  std::vector<std::shared_ptr<TutorialStep>> stackedSteps;
  std::vector<engine::Ref<const TutorialStepComponent>> stackedComponents;
};

}  // namespace Orlin::Tutorial

ORLIN_DECLARE_TYPE(Orlin::Tutorial::TutorialManager)
