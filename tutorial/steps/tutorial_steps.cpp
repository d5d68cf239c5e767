/*
 * Gives the kinds of tutorial step their own Activate. The macro-made kinds evaluate a Gate from
 * the tree level and saved flags and pass the result to ActivateWhen. The three written out by
 * hand call the base Activate first and stop if the step is done: the intro needs an idle advisor,
 * the watering bar subscribes to water changes and shows itself later, and the mole takes over the
 * advisor, stacking an unfinished step it displaces.
 */
#include "tutorial/steps/tutorial_steps.h"

#include "foundation/serialization/stash_manager.h"
#include "tutorial/tutorial_advisor.h"
#include "tutorial/tutorial_manager.h"
#include "world/mole/mole_manager.h"
#include "world/trees/tree_record.h"

namespace {
// A key that was never stored reads as false, so a gate with !Flag is not closed by it until the
// flag is set.
bool Flag(const char* key) {
  return Quarn::StashManager::GetBool(key, false);
}
}  // namespace

// Each usual kind: its registration, no fields of its own, and its gate.
#define ORLIN_TUTORIAL_STEP_GATE(Kind, gate)                  \
  ORLIN_CLASS(Orlin::Tutorial::Kind, "Orlin.Tutorial." #Kind) \
  namespace Orlin::Tutorial {                                 \
  void Kind::Reflect(engine::ClassBuilder<Kind>&) {}          \
  bool Kind::Gate() {                                         \
    return gate;                                              \
  }                                                           \
  void Kind::Activate() {                                     \
    ActivateWhen(Gate());                                     \
  }                                                           \
  }
// A gate with == passes at a single level: FunAndBusinessStep passes at 16 and is refused at 17,
// while VisitPointsStep passes at 25 and every level after. A gate of true leaves the timing to
// whoever calls Activate.
ORLIN_TUTORIAL_STEP_GATE(IntroToTreeUpgradeStep, TreeLevel() >= 1)
ORLIN_TUTORIAL_STEP_GATE(IntroToTreeUpgradeMenuStep, true)
ORLIN_TUTORIAL_STEP_GATE(CollectingEcoPointsFromHabitatsStep, TreeLevel() >= 5)
ORLIN_TUTORIAL_STEP_GATE(FirefliesStep, TreeLevel() >= 8 && !Flag("FireFliesCollected"))
ORLIN_TUTORIAL_STEP_GATE(AnimalTabStep, TreeLevel() >= 9)
ORLIN_TUTORIAL_STEP_GATE(HabitatStep, TreeLevel() >= 9)
ORLIN_TUTORIAL_STEP_GATE(GlobalBoostersStep, TreeLevel() >= 10)
ORLIN_TUTORIAL_STEP_GATE(ZenModeStep, TreeLevel() >= 12 && !Flag("ZenModeUsed"))
ORLIN_TUTORIAL_STEP_GATE(SwapHabitatsStep, TreeLevel() >= 13)
ORLIN_TUTORIAL_STEP_GATE(FunAndBusinessStep, TreeLevel() == 16)
ORLIN_TUTORIAL_STEP_GATE(HowToPlaceHabitatsStep, TreeLevel() >= 18 && !Flag("ItemSwapped"))
ORLIN_TUTORIAL_STEP_GATE(VisitPointsStep, TreeLevel() >= 25)
ORLIN_TUTORIAL_STEP_GATE(Praise1Step, TreeLevel() == 30)
ORLIN_TUTORIAL_STEP_GATE(Praise2Step, TreeLevel() == 35)
ORLIN_TUTORIAL_STEP_GATE(Praise3Step, TreeLevel() == 40)
ORLIN_TUTORIAL_STEP_GATE(Praise4Step, TreeLevel() == 45)
ORLIN_TUTORIAL_STEP_GATE(Praise5Step, TreeLevel() == 50)
ORLIN_TUTORIAL_STEP_GATE(AnimalLevelUpStep, true)
ORLIN_TUTORIAL_STEP_GATE(AnimalsGalleryStep, true)
ORLIN_TUTORIAL_STEP_GATE(BoostersStep, true)
ORLIN_TUTORIAL_STEP_GATE(ConsumablesStep, true)
ORLIN_TUTORIAL_STEP_GATE(DailyLoginBonusStep, true)
ORLIN_TUTORIAL_STEP_GATE(FreeRewardsStep, true)
ORLIN_TUTORIAL_STEP_GATE(HabitatsStep, true)
ORLIN_TUTORIAL_STEP_GATE(IntroToOfflineBonusStep, true)
ORLIN_TUTORIAL_STEP_GATE(MissionsStep, true)
ORLIN_TUTORIAL_STEP_GATE(SaleStep, true)
ORLIN_TUTORIAL_STEP_GATE(TasksStep, true)
ORLIN_TUTORIAL_STEP_GATE(ThankYouStep, true)
#undef ORLIN_TUTORIAL_STEP_GATE

ORLIN_CLASS(Orlin::Tutorial::IntroStep, "Orlin.Tutorial.IntroStep")
ORLIN_CLASS(Orlin::Tutorial::WateringBarStep, "Orlin.Tutorial.WateringBarStep")
ORLIN_CLASS(Orlin::Tutorial::MoleStep, "Orlin.Tutorial.MoleStep")

namespace Orlin::Tutorial {

void IntroStep::Reflect(engine::ClassBuilder<IntroStep>&) {}

void IntroStep::Activate() {
  TutorialStepComponent::Activate();
  TutorialManager* manager = TutorialManager::Instance();
  Tutorial::TutorialAdvisor* advisor = manager ? manager->TutorialAdvisor() : nullptr;
  // A busy advisor ends the call before the finish callback is set, so the one already on the
  // advisor is left alone.
  if (IsDone() || !advisor || advisor->IsBusy()) return;
  advisor->SetOnFinished([] { IntroDone.Invoke(); });
  advisor->SetStepData(tutorialStep.Shared());
}

void WateringBarStep::Reflect(engine::ClassBuilder<WateringBarStep>& b) {
  ORLIN_FIELDS(b, tapCount)
}

void WateringBarStep::Activate() {
  TutorialStepComponent::Activate();
  if (IsDone() || TreeLevel() < 1 || waterChanges.Active()) return;
  waterChanges = GameLogic::TreeRecord::OnTreeWaterLevelChanged.Subscribe(
      this, &WateringBarStep::HandleWaterLevelChangedEvent);
}

void WateringBarStep::HandleWaterLevelChangedEvent(bool) {
  // Changes one and two only count; the third ends the subscription and shows or queues the step.
  // The bool is ignored, so the kind of change does not matter.
  if (++tapCount <= 2) return;
  waterChanges.Reset();
  if (!IsDone()) ShowOrQueue();
}

void MoleStep::Reflect(engine::ClassBuilder<MoleStep>&) {}

void MoleStep::Activate() {
  TutorialStepComponent::Activate();
  if (IsDone()) return;
  // Spawned before the advisor is looked up, so the mole is requested even where no step can be
  // shown.
  GameLogic::MoleManager::Instance().SpawnMole();
  TutorialManager* manager = TutorialManager::Instance();
  Tutorial::TutorialAdvisor* advisor = manager ? manager->TutorialAdvisor() : nullptr;
  if (!advisor || !tutorialStep) return;
  const std::shared_ptr<TutorialStep> shown = advisor->StepData();
  // The step on show is stacked only if it is unfinished and not this same one; otherwise a second
  // activation would stack the mole step behind itself.
  if (advisor->IsBusy() && shown && shown != tutorialStep.Shared() && !shown->IsDone())
    manager->RegisterStepForStack(shown);
  PlaceCutout();
  advisor->SetStepData(tutorialStep.Shared());
}

}  // namespace Orlin::Tutorial
