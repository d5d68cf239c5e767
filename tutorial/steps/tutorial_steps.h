// The kinds of tutorial step: each decides by the tree's level or a settings flag whether its
// step may show now. Most follow the usual rule (done or gate failed: nothing; advisor busy:
// queued; else shown); the intro, the watering bar and the mole show in their own way.
#pragma once

#include "engine/core/event.h"
#include "foundation/events/reset_event.h"
#include "tutorial/tutorial_step_component.h"

namespace Orlin::Tutorial {

// Shown only while the advisor is idle (otherwise this activation is lost); raises IntroDone
// when the player pages through it.
class IntroStep : public TutorialStepComponent {
 public:
  ORLIN_REFLECT(IntroStep);
  static inline Quarn::ResetEvent<> IntroDone;
  void Activate() override;
};

// From tree level 1: waits for the tree's water to change three times, then shows. Listens once
// however often it is activated, and not after it is gone.
class WateringBarStep : public TutorialStepComponent {
 public:
  ORLIN_REFLECT(WateringBarStep);
  int tapCount = 0;
  void Activate() override;
  void HandleWaterLevelChangedEvent(bool waterAdded);
  bool IsListening() const { return waterChanges.Active(); }

 protected:
  void OnDestroy() override { waterChanges.Reset(); }

 private:
  engine::Subscription waterChanges;
};

// Spawns the mole and shows its step at once, whatever the advisor shows: a step it replaces
// goes back on the stack, so the player still gets to page through it.
class MoleStep : public TutorialStepComponent {
 public:
  ORLIN_REFLECT(MoleStep);
  void Activate() override;
};

// The kinds that follow the usual rule, each with its gate.
#define ORLIN_TUTORIAL_STEP_KIND(Kind)        \
  class Kind : public TutorialStepComponent { \
   public:                                    \
    ORLIN_REFLECT(Kind);                      \
    void Activate() override;                 \
    static bool Gate();                       \
  };
ORLIN_TUTORIAL_STEP_KIND(IntroToTreeUpgradeStep)
ORLIN_TUTORIAL_STEP_KIND(IntroToTreeUpgradeMenuStep)
ORLIN_TUTORIAL_STEP_KIND(CollectingEcoPointsFromHabitatsStep)
ORLIN_TUTORIAL_STEP_KIND(FirefliesStep)
ORLIN_TUTORIAL_STEP_KIND(AnimalTabStep)
ORLIN_TUTORIAL_STEP_KIND(HabitatStep)
ORLIN_TUTORIAL_STEP_KIND(GlobalBoostersStep)
ORLIN_TUTORIAL_STEP_KIND(ZenModeStep)
ORLIN_TUTORIAL_STEP_KIND(SwapHabitatsStep)
ORLIN_TUTORIAL_STEP_KIND(FunAndBusinessStep)
ORLIN_TUTORIAL_STEP_KIND(HowToPlaceHabitatsStep)
ORLIN_TUTORIAL_STEP_KIND(VisitPointsStep)
ORLIN_TUTORIAL_STEP_KIND(Praise1Step)
ORLIN_TUTORIAL_STEP_KIND(Praise2Step)
ORLIN_TUTORIAL_STEP_KIND(Praise3Step)
ORLIN_TUTORIAL_STEP_KIND(Praise4Step)
ORLIN_TUTORIAL_STEP_KIND(Praise5Step)
ORLIN_TUTORIAL_STEP_KIND(AnimalLevelUpStep)
ORLIN_TUTORIAL_STEP_KIND(AnimalsGalleryStep)
ORLIN_TUTORIAL_STEP_KIND(BoostersStep)
ORLIN_TUTORIAL_STEP_KIND(ConsumablesStep)
ORLIN_TUTORIAL_STEP_KIND(DailyLoginBonusStep)
ORLIN_TUTORIAL_STEP_KIND(FreeRewardsStep)
ORLIN_TUTORIAL_STEP_KIND(HabitatsStep)
ORLIN_TUTORIAL_STEP_KIND(IntroToOfflineBonusStep)
ORLIN_TUTORIAL_STEP_KIND(MissionsStep)
ORLIN_TUTORIAL_STEP_KIND(SaleStep)
ORLIN_TUTORIAL_STEP_KIND(TasksStep)
ORLIN_TUTORIAL_STEP_KIND(ThankYouStep)
#undef ORLIN_TUTORIAL_STEP_KIND

}  // namespace Orlin::Tutorial

ORLIN_DECLARE_TYPE(Orlin::Tutorial::IntroStep)
ORLIN_DECLARE_TYPE(Orlin::Tutorial::WateringBarStep)
ORLIN_DECLARE_TYPE(Orlin::Tutorial::MoleStep)
ORLIN_DECLARE_TYPE(Orlin::Tutorial::IntroToTreeUpgradeStep)
ORLIN_DECLARE_TYPE(Orlin::Tutorial::IntroToTreeUpgradeMenuStep)
ORLIN_DECLARE_TYPE(Orlin::Tutorial::CollectingEcoPointsFromHabitatsStep)
ORLIN_DECLARE_TYPE(Orlin::Tutorial::FirefliesStep)
ORLIN_DECLARE_TYPE(Orlin::Tutorial::AnimalTabStep)
ORLIN_DECLARE_TYPE(Orlin::Tutorial::HabitatStep)
ORLIN_DECLARE_TYPE(Orlin::Tutorial::GlobalBoostersStep)
ORLIN_DECLARE_TYPE(Orlin::Tutorial::ZenModeStep)
ORLIN_DECLARE_TYPE(Orlin::Tutorial::SwapHabitatsStep)
ORLIN_DECLARE_TYPE(Orlin::Tutorial::FunAndBusinessStep)
ORLIN_DECLARE_TYPE(Orlin::Tutorial::HowToPlaceHabitatsStep)
ORLIN_DECLARE_TYPE(Orlin::Tutorial::VisitPointsStep)
ORLIN_DECLARE_TYPE(Orlin::Tutorial::Praise1Step)
ORLIN_DECLARE_TYPE(Orlin::Tutorial::Praise2Step)
ORLIN_DECLARE_TYPE(Orlin::Tutorial::Praise3Step)
ORLIN_DECLARE_TYPE(Orlin::Tutorial::Praise4Step)
ORLIN_DECLARE_TYPE(Orlin::Tutorial::Praise5Step)
ORLIN_DECLARE_TYPE(Orlin::Tutorial::AnimalLevelUpStep)
ORLIN_DECLARE_TYPE(Orlin::Tutorial::AnimalsGalleryStep)
ORLIN_DECLARE_TYPE(Orlin::Tutorial::BoostersStep)
ORLIN_DECLARE_TYPE(Orlin::Tutorial::ConsumablesStep)
ORLIN_DECLARE_TYPE(Orlin::Tutorial::DailyLoginBonusStep)
ORLIN_DECLARE_TYPE(Orlin::Tutorial::FreeRewardsStep)
ORLIN_DECLARE_TYPE(Orlin::Tutorial::HabitatsStep)
ORLIN_DECLARE_TYPE(Orlin::Tutorial::IntroToOfflineBonusStep)
ORLIN_DECLARE_TYPE(Orlin::Tutorial::MissionsStep)
ORLIN_DECLARE_TYPE(Orlin::Tutorial::SaleStep)
ORLIN_DECLARE_TYPE(Orlin::Tutorial::TasksStep)
ORLIN_DECLARE_TYPE(Orlin::Tutorial::ThankYouStep)
