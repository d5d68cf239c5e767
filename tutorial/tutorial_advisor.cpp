/*
 * Shows one tutorial step at a time on a panel and records when it is entered and left.
 * SetStepData opens a step at its first page, each tap on the next button moves a page on, and the
 * tap after the last page marks it done, hides the panel and runs the callback tied to it. The
 * button is subscribed while the component is enabled, so nextButton must be set before the node
 * is activated.
 */
#include "tutorial/tutorial_advisor.h"

#include <utility>

#include "backend/hub/backend_manager.h"
#include "backend/modules/tracking/tracking_module.h"
#include "engine/core/scene_node.h"
#include "tutorial/tutorial_step.h"
#include "ui_framework/text/advanced_text.h"
#include "ui_framework/widgets/widget_event_listener.h"
#include "world/localization/localization_manager.h"

ORLIN_CLASS(Orlin::Tutorial::TutorialAdvisor, "Orlin.Tutorial.TutorialAdvisor")

namespace Orlin::Tutorial {

namespace {

void LogStepEvent(const char* event, const TutorialStep& step) {
  Backend::TrackingParameters parameters{{"name", step.StepName()}};
  if (Backend::BackendManager* hub = Backend::BackendManager::Instance()) {
    hub->Tracking().LogEvent(event, std::move(parameters));
    return;
  }
  // Before the hub exists the events still reach the analytics service.
  Backend::TrackingModule().LogEvent(event, std::move(parameters));
}

std::string Localized(const std::string& key) {
  return GameLogic::LocalizationManager::Instance().GetLocalization(key);
}

}  // namespace

void TutorialAdvisor::Reflect(engine::ClassBuilder<TutorialAdvisor>& b) {
  ORLIN_FIELDS(b, nextButton, buttonText, header, text)
  b.Method<&TutorialAdvisor::HandleBackButtonClickEvent>("HandleBackButtonClickEvent");
}

// A null step changes nothing. A step replaced here gets no leave event and no done flag, and a
// callback tied to it keeps waiting for it.
void TutorialAdvisor::SetStepData(std::shared_ptr<TutorialStep> step) {
  if (!step) return;
  if (buttonText) buttonText->SetText({});
  // A callback set while nothing showed has no owner yet and goes to the first step shown. This
  // has to happen before step is moved from.
  if (OnFinished && !finishedOwner) finishedOwner = step;
  stepData = std::move(step);
  currentIndex = 0;
  UpdateView();
  Node()->SetActive(true);
  LogStepEvent("tutorial_step_enter", *stepData);
}

// There is one slot, so a new callback replaces the old one.
void TutorialAdvisor::SetOnFinished(std::function<void()> onFinished) {
  OnFinished = std::move(onFinished);
  finishedOwner = IsBusy() ? stepData : nullptr;
}

void TutorialAdvisor::UpdateView() {
  if (!stepData) return;
  const auto& pages = stepData->LocaKeys();
  const int count = static_cast<int>(pages.size());
  if (header) header->SetText(Localized(stepData->HeadlineLocakey()));
  if (buttonText)
    buttonText->SetText(Localized(count > 1 && currentIndex + 1 < count ? "TUTORIAL_BUTTON_NEXT"
                                                                        : "TUTORIAL_BUTTON_OK"));
  // A step without pages leaves this text as it is, reads OK, and ends at the first tap.
  if (text && currentIndex < count) text->SetText(Localized(pages[currentIndex]));
}

void TutorialAdvisor::HandleNextButtonClickEvent(engine::SceneNode*) {
  if (!stepData) return;
  ++currentIndex;
  if (currentIndex < static_cast<int>(stepData->LocaKeys().size())) {
    UpdateView();
    return;
  }
  Finish();
}

// Needs a current step, which it dereferences. The node is hidden before the callback runs, so a
// step opened by the callback stays visible.
void TutorialAdvisor::Finish() {
  const std::shared_ptr<TutorialStep> step = std::exchange(stepData, nullptr);
  LogStepEvent("tutorial_step_leave", *step);
  ClearText();
  step->SetIsDone(true);
  Node()->SetActive(false);
  // The callback is the finished step's alone: taken before it runs, so it runs once.
  if (OnFinished && finishedOwner == step) {
    auto callback = std::exchange(OnFinished, nullptr);
    finishedOwner = nullptr;
    callback();
  }
}

// The step, its index and its callback are kept.
void TutorialAdvisor::HandleBackButtonClickEvent(engine::SceneNode*) {
  ClearText();
  Node()->SetActive(false);
}

void TutorialAdvisor::ClearText() {
  if (text) text->SetText({});
}

void TutorialAdvisor::OnEnable() {
  if (Quarn::WidgetEventListener* listener = Quarn::WidgetEventListener::Get(nextButton.Get()))
    nextClick =
        listener->onPointerClick.Subscribe(this, &TutorialAdvisor::HandleNextButtonClickEvent);
}

void TutorialAdvisor::OnDisable() {
  ClearText();
  nextClick.Reset();
}

}  // namespace Orlin::Tutorial
