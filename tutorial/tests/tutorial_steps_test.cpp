// The step kinds' gates by tree level and flag, and the three kinds that show in their own way:
// the intro (lost while the advisor is busy, its end raised once), the watering bar (shown at
// the third water change, listening once) and the mole (replacing what shows, which waits).
#include <gtest/gtest.h>

#include <functional>

#include "foundation/serialization/stash_manager.h"
#include "tutorial/tests/tutorial_fixture.h"

namespace Orlin::Tutorial::Testing {
namespace {

using Steps = TutorialTest;

// Each row sets a level and at most one flag, activates a new step and compares the result.
// Several kinds have rows on both sides of a limit: FunAndBusiness shows at 16 but not at 15 or
// 17.
TEST_F(Steps, EachKindShowsOnlyWhileItsGateHolds) {
  struct Case {
    const char* kind;
    std::function<TutorialStepComponent*()> make;
    int level;
    const char* flag;  // set true before the activation
    bool shows;
  };
  int made = 0;
  // The null pointer passed as tag only carries the type K and is not read. The returned function
  // creates the step when the loop calls it, and the running number gives each row its own name
  // and so its own done flag.
  auto make = [this, &made](auto* tag) {
    using K = std::remove_pointer_t<decltype(tag)>;
    return [this, &made]() -> TutorialStepComponent* {
      return AddStep<K>("Kind" + std::to_string(++made));
    };
  };
  const Case cases[] = {
      {"IntroToTreeUpgrade at 0", make((IntroToTreeUpgradeStep*)nullptr), 0, nullptr, false},
      {"IntroToTreeUpgrade at 1", make((IntroToTreeUpgradeStep*)nullptr), 1, nullptr, true},
      {"CollectingEcoPoints at 4", make((CollectingEcoPointsFromHabitatsStep*)nullptr), 4, nullptr,
       false},
      {"CollectingEcoPoints at 5", make((CollectingEcoPointsFromHabitatsStep*)nullptr), 5, nullptr,
       true},
      {"Fireflies at 8", make((FirefliesStep*)nullptr), 8, nullptr, true},
      {"Fireflies collected", make((FirefliesStep*)nullptr), 8, "FireFliesCollected", false},
      {"AnimalTab at 8", make((AnimalTabStep*)nullptr), 8, nullptr, false},
      {"Habitat at 9", make((HabitatStep*)nullptr), 9, nullptr, true},
      {"GlobalBoosters at 9", make((GlobalBoostersStep*)nullptr), 9, nullptr, false},
      {"ZenMode at 12", make((ZenModeStep*)nullptr), 12, nullptr, true},
      {"ZenMode used", make((ZenModeStep*)nullptr), 12, "ZenModeUsed", false},
      {"SwapHabitats at 13", make((SwapHabitatsStep*)nullptr), 13, nullptr, true},
      {"FunAndBusiness at 15", make((FunAndBusinessStep*)nullptr), 15, nullptr, false},
      {"FunAndBusiness at 16", make((FunAndBusinessStep*)nullptr), 16, nullptr, true},
      {"FunAndBusiness at 17", make((FunAndBusinessStep*)nullptr), 17, nullptr, false},
      {"HowToPlace at 18", make((HowToPlaceHabitatsStep*)nullptr), 18, nullptr, true},
      {"HowToPlace swapped", make((HowToPlaceHabitatsStep*)nullptr), 18, "ItemSwapped", false},
      {"VisitPoints at 24", make((VisitPointsStep*)nullptr), 24, nullptr, false},
      {"Praise1 at 30", make((Praise1Step*)nullptr), 30, nullptr, true},
      {"Praise2 at 36", make((Praise2Step*)nullptr), 36, nullptr, false},
      {"Praise3 at 40", make((Praise3Step*)nullptr), 40, nullptr, true},
      {"Praise4 at 44", make((Praise4Step*)nullptr), 44, nullptr, false},
      {"Praise5 at 50", make((Praise5Step*)nullptr), 50, nullptr, true},
      {"ThankYou at 0", make((ThankYouStep*)nullptr), 0, nullptr, true},
      {"Missions at 0", make((MissionsStep*)nullptr), 0, nullptr, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.kind);
    SetTreeLevel(c.level);
    // All three flags are written for each row, so one set by an earlier row does not leak into
    // the next. The test of c.flag comes first because a null flag must not be compared with a
    // string.
    for (const char* flag : {"FireFliesCollected", "ZenModeUsed", "ItemSwapped"})
      Quarn::StashManager::SetBool(flag, c.flag && std::string(flag) == c.flag);
    TutorialStepComponent* step = c.make();
    step->Activate();
    EXPECT_EQ(Shows(step), c.shows);
    // Does nothing when the gate failed, since the advisor is not busy then.
    Finish();
    EXPECT_EQ(step->IsDone(), c.shows);  // a failed gate leaves the step to come later
  }
}

// Unlike the other kinds tested here, an intro activated while a step shows is not stacked, so it
// has to be activated again later.
TEST_F(Steps, TheIntroIsLostWhileAnotherShowsAndRaisesItsEndOnceForItsOwnEnd) {
  int introDone = 0;
  // The subscription is kept to the end of the test, so an end raised too often is counted as
  // well.
  auto counting = IntroStep::IntroDone.Subscribe([&] { ++introDone; });
  auto* other = AddStep("Other");
  auto* intro = AddStep<IntroStep>("Intro");
  other->Activate();
  intro->Activate();
  EXPECT_TRUE(manager->StackedSteps().empty());
  Finish();
  EXPECT_FALSE(intro->IsDone());
  intro->Activate();
  Finish();
  // This also covers the end of Other: had the lost activation left its callback behind, the count
  // would be 2.
  EXPECT_EQ(introDone, 1);
  AddStep("Later")->Activate();
  Finish();
  EXPECT_EQ(introDone, 1);  // the callback went with the intro
}

TEST_F(Steps, TheWateringBarShowsAtTheThirdWaterChangeCountingEachOnce) {
  auto* watering = AddStep<WateringBarStep>("Watering");
  watering->Activate();
  watering->Activate();  // once more: still one listener
  GameLogic::TreeRecord::OnTreeWaterLevelChanged.Invoke(true);
  GameLogic::TreeRecord::OnTreeWaterLevelChanged.Invoke(true);
  // Two changes so far. With a listener for each of the two activations the count would already be
  // 4 and the step would show too early.
  EXPECT_FALSE(advisor->IsBusy());
  GameLogic::TreeRecord::OnTreeWaterLevelChanged.Invoke(true);
  EXPECT_TRUE(Shows(watering));
  // Listening stops when the step shows, not when it is finished.
  EXPECT_FALSE(watering->IsListening());
  Finish();
  GameLogic::TreeRecord::OnTreeWaterLevelChanged.Invoke(true);
  EXPECT_FALSE(advisor->IsBusy());
  // The change after the end was not counted, or this would be 4.
  EXPECT_EQ(watering->tapCount, 3);
}

// The level is checked when the step is activated. At level 0 nothing is subscribed, and reaching
// level 1 does not make up for it: the step needs another activation.
TEST_F(Steps, TheWateringBarWaitsForLevelOneAndStopsListeningWhenDestroyed) {
  SetTreeLevel(0);
  auto* watering = AddStep<WateringBarStep>("Watering");
  watering->Activate();
  EXPECT_FALSE(watering->IsListening());
  SetTreeLevel(1);
  watering->Activate();
  EXPECT_TRUE(watering->IsListening());
  // The water event is static and outlives the component, so a subscription left behind would call
  // into a destroyed object.
  engine::Object::DestroyImmediate(watering->Node());
  for (int i = 0; i < 3; ++i) GameLogic::TreeRecord::OnTreeWaterLevelChanged.Invoke(true);
  EXPECT_FALSE(advisor->IsBusy());
}

// The mole takes the panel at once instead of queuing. The step it pushes out is neither done nor
// lost and comes back through the timer.
TEST_F(Steps, TheMoleReplacesTheShownStepWhichWaitsOnTheStackAndStillEnds) {
  auto* shown = AddStep("Shown", 2);
  auto* mole = AddStep<MoleStep>("Mole");
  shown->Activate();
  mole->Activate();
  EXPECT_TRUE(Shows(mole));
  EXPECT_FALSE(shown->IsDone());
  ASSERT_EQ(manager->StackedSteps().size(), 1u);
  // Ends the mole alone; the waiting step returns only after the next interval.
  Finish();
  EXPECT_TRUE(mole->IsDone());
  app_.AdvanceSeconds(2.1);
  EXPECT_TRUE(Shows(shown));
  // Shown again means started again: the advisor sets the index to 0 whenever it is given a step.
  EXPECT_EQ(advisor->CurrentIndex(), 0);  // from its first page again
  Finish();
  EXPECT_TRUE(shown->IsDone());
}

}  // namespace
}  // namespace Orlin::Tutorial::Testing
