// The panel that shows a tutorial step: its headline, one page of text at a time and a button
// that reads "next" until the last page and "OK" on it. The last click marks the step done and
// hides the panel. Visible exactly while its node is active; busy while active and enabled.
#pragma once

#include <functional>
#include <memory>

#include "engine/core/event.h"
#include "engine/core/object.h"
#include "engine/core/script.h"

namespace engine {
class SceneNode;
}
namespace Quarn {
class AdvancedText;
}

namespace Orlin::Tutorial {

class TutorialStep;

class TutorialAdvisor : public engine::Script {
 public:
  ORLIN_REFLECT(TutorialAdvisor);

  engine::Ref<engine::SceneNode> nextButton;
  engine::Ref<Quarn::AdvancedText> buttonText;
  engine::Ref<Quarn::AdvancedText> header;
  engine::Ref<Quarn::AdvancedText> text;

  // Shows `step` from its first page, replacing whatever was shown, and logs
  // "tutorial_step_enter".
  void SetStepData(std::shared_ptr<TutorialStep> step);
  const std::shared_ptr<TutorialStep>& StepData() const { return stepData; }
  int CurrentIndex() const { return currentIndex; }

  // Runs once, when the step shown next (or shown now, if set while one shows) is paged through;
  // a step that replaces it and ends first does not run it.
  void SetOnFinished(std::function<void()> onFinished);

  bool IsBusy() const { return IsActiveAndEnabled(); }

  void HandleNextButtonClickEvent(engine::SceneNode* sender);
  // Clears the page and hides the panel without marking the step done.
  void HandleBackButtonClickEvent(engine::SceneNode* sender);

 protected:
  void OnEnable() override;
  void OnDisable() override;

 private:
  void UpdateView();
  void ClearText();
  void Finish();

  int currentIndex = 0;
  std::shared_ptr<TutorialStep> stepData;
  std::function<void()> OnFinished;
  // The step OnFinished belongs to: bound when the next step is shown after it was set.
  std::shared_ptr<TutorialStep> finishedOwner;
  engine::Subscription nextClick;
};

}  // namespace Orlin::Tutorial

ORLIN_DECLARE_TYPE(Orlin::Tutorial::TutorialAdvisor)
