// The advisor's pages and button, the done flag in the store, the stack of waiting steps and
// the cut-out placed by an activation.
#include <gtest/gtest.h>

#include "foundation/serialization/stash_manager.h"
#include "tutorial/tests/tutorial_fixture.h"

namespace Orlin::Tutorial::Testing {
namespace {

using Framework = TutorialTest;

// With three pages the button reads Next at index 0 and 1 and OK at index 2; a single page reads
// OK at once. The two names differ, so the second case does not find the first one's done flag.
TEST_F(Framework, PagesReadNextUntilTheLastWhichReadsOkAndEndsTheStepForGood) {
  struct Case {
    int pages;
    std::vector<std::string> buttons;
  };
  std::vector<std::string> tracked;
  for (const Case& c : {Case{3, {"Next", "Next", "OK"}}, Case{1, {"OK"}}}) {
    SCOPED_TRACE(c.pages);
    auto* kind = AddStep("Pages" + std::to_string(c.pages), c.pages);
    kind->Activate();
    ASSERT_TRUE(Shows(kind));
    EXPECT_EQ(header->GetText(), kind->tutorialStep->headlineLocakey);
    for (int i = 0; i < c.pages; ++i) {
      EXPECT_EQ(button->GetText(), c.buttons[i]);
      EXPECT_EQ(page->GetText(), kind->tutorialStep->locaKeys[i]);
      EXPECT_TRUE(advisor->IsBusy());
      // The tap on the last page ends the step, which is why the busy check stands before the tap.
      Next();
    }
    EXPECT_FALSE(advisorNode->ActiveSelf());
    EXPECT_EQ(page->GetText(), "");
    EXPECT_TRUE(kind->IsDone());
    kind->Activate();  // done: never again
    EXPECT_FALSE(advisor->IsBusy());
    // The list grows over both cases and is compared whole, so a second enter event from the
    // repeated activation above would show up here.
    tracked.push_back("name=" + kind->tutorialStep->stepName);
    EXPECT_EQ(Events("tutorial_step_enter"), tracked);
    EXPECT_EQ(Events("tutorial_step_leave"), tracked);
  }
}

// The step deliberately has the name of a stored record. Its flag must go to a key of its own, or
// marking the step done would overwrite the save.
TEST_F(Framework, TheDoneFlagIsItsOwnKeyCreatedOnFirstReadAndNeverARecordSet) {
  Quarn::StashManager::SetString("PlayerRecord", "the player's save");
  auto step = MakeStep("PlayerRecord", 1);
  // Must come before IsDone, because that first read creates the key.
  EXPECT_FALSE(Quarn::StashManager::HasKey(TutorialStep::DoneKey("PlayerRecord")));
  EXPECT_FALSE(step->IsDone());
  EXPECT_TRUE(Quarn::StashManager::HasKey(TutorialStep::DoneKey("PlayerRecord")));
  step->SetIsDone(true);
  // A new object of the same name reads the flag as true: the state lives in the store, not in the
  // step.
  EXPECT_TRUE(MakeStep("PlayerRecord", 1)->IsDone());
  EXPECT_EQ(Quarn::StashManager::GetString("PlayerRecord"), "the player's save");
  EXPECT_NE(TutorialStep::DoneKey("A"), TutorialStep::DoneKey("B"));
  for (const char* reserved : {"", "PlayerRecord", "TreeRDB", "ZenModeUsed", "globalTimers"})
    EXPECT_TRUE(TutorialStep::IsReservedName(reserved)) << reserved;
  EXPECT_FALSE(TutorialStep::IsReservedName("Intro"));
}

TEST_F(Framework, StepsActivatedWhileOneShowsFollowItInOrderOnePerInterval) {
  auto* shown = AddStep("Shown");
  auto* first = AddStep("First");
  auto* second = AddStep("Second");
  shown->Activate();
  first->Activate();
  second->Activate();
  first->Activate();  // queued once
  // The shown step is held by the advisor and not counted here. Three activations followed it, but
  // First came twice, which leaves two.
  ASSERT_EQ(manager->StackedSteps().size(), 2u);
  EXPECT_EQ(Showing(), "Shown");
  // Five seconds cover two intervals of 2, so the timer had its chance to replace the shown step.
  app_.AdvanceSeconds(5);
  EXPECT_EQ(Showing(), "Shown");  // the stack waits while the advisor is busy
  Finish();
  EXPECT_EQ(Showing(), "-");
  // Just over one interval, so one waiting step comes up and the other stays on the stack.
  app_.AdvanceSeconds(2.1);
  EXPECT_EQ(Showing(), "First");
  Finish();
  app_.AdvanceSeconds(2.1);
  EXPECT_EQ(Showing(), "Second");
  Finish();
  EXPECT_TRUE(manager->StackedSteps().empty());
}

TEST_F(Framework, AQueuedStepDoneMeanwhileIsDroppedAndRemovingIsSafe) {
  auto* shown = AddStep("Shown");
  auto* queued = AddStep("Queued");
  shown->Activate();
  queued->Activate();
  // Set directly on the step, past the advisor, as if it had been completed elsewhere while it
  // waited.
  queued->tutorialStep->SetIsDone(true);
  Finish();
  app_.AdvanceSeconds(2.1);
  EXPECT_EQ(Showing(), "-");
  EXPECT_TRUE(manager->StackedSteps().empty());
  manager->RemoveStepFromStack(queued->tutorialStep.Shared());  // not there: nothing
}

// The level gate decides only whether the step shows; the cut-out is placed either way.
TEST_F(Framework, AnActivationPlacesTheCutoutAsConfiguredAlsoWhenItsGateFails) {
  auto* gated = AddStep<ZenModeStep>("Zen");
  gated->cutoutActive = true;
  // The third component, 9, does not appear in the anchored position, which is compared as (30,
  // -40).
  gated->cutoutPosition = {30, -40, 9};
  gated->cutoutDimension = {120, 60};
  gated->minAnchor = gated->maxAnchor = {1, 0};
  gated->pivot = {0, 1};
  gated->Activate();  // level 1: not shown
  EXPECT_FALSE(advisor->IsBusy());
  engine::RectTransform* rect = cutout->GetRectTransform();
  EXPECT_TRUE(cutout->ActiveSelf());
  EXPECT_EQ(rect->AnchoredPosition(), glm::vec2(30, -40));
  EXPECT_EQ(rect->SizeDelta(), glm::vec2(120, 60));
  EXPECT_EQ(rect->AnchorMin(), glm::vec2(1, 0));
  EXPECT_EQ(rect->Pivot(), glm::vec2(0, 1));

  auto* plain = AddStep("Plain");
  plain->Activate();
  EXPECT_FALSE(cutout->ActiveSelf());
  // Plain has to be done before its second activation below, which tests that a done step leaves
  // the cut-out alone.
  Finish();
  gated->Activate();
  // Had the next activation still applied its settings, this false would hide the cut-out that Zen
  // has just placed again.
  plain->cutoutActive = false;
  plain->Activate();  // done: the cut-out stays as it is
  EXPECT_TRUE(cutout->ActiveSelf());
}

// Three steps with different settings show when each is applied: position (10, 10) holds while
// Shown is up, (200, 300) comes with Queued, and Plain hides the cut-out only on its own turn.
TEST_F(Framework, AStepQueuedBehindAnotherLeavesItsCutoutAndPlacesItsOwnWhenItShows) {
  auto* shown = AddStep("Shown");
  shown->cutoutActive = true;
  shown->cutoutPosition = {10, 10, 0};
  auto* queued = AddStep("Queued");
  queued->cutoutActive = true;
  queued->cutoutPosition = {200, 300, 0};
  auto* plain = AddStep("Plain");
  shown->Activate();
  queued->Activate();
  plain->Activate();  // no cut-out of its own: it waits too, and hides nothing now
  EXPECT_TRUE(cutout->ActiveSelf());
  EXPECT_EQ(cutout->GetRectTransform()->AnchoredPosition(), glm::vec2(10, 10));
  Finish();
  app_.AdvanceSeconds(2.1);
  ASSERT_EQ(Showing(), "Queued");
  EXPECT_EQ(cutout->GetRectTransform()->AnchoredPosition(), glm::vec2(200, 300));
  Finish();
  app_.AdvanceSeconds(2.1);
  ASSERT_EQ(Showing(), "Plain");
  EXPECT_FALSE(cutout->ActiveSelf());
}

// Closing by the back button is not an end: no done flag and no leave event, so the step can be
// shown again.
TEST_F(Framework, TheBackButtonHidesThePanelWithoutEndingTheStep) {
  auto* kind = AddStep("Back", 2);
  kind->Activate();
  advisor->HandleBackButtonClickEvent(nullptr);
  EXPECT_FALSE(advisor->IsBusy());
  EXPECT_FALSE(kind->IsDone());
  EXPECT_TRUE(Events("tutorial_step_leave").empty());
}

}  // namespace
}  // namespace Orlin::Tutorial::Testing
