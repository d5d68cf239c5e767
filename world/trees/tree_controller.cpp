/*
 * Runs the tree's water economy on the shared one-second tracker and handles watering taps.
 * Initialize caches the record and its current step data and subscribes HandleTreeTimer, so it has
 * to run again whenever the level changes the step. Each tick pays eco points for the water
 * present, then refills or drains it. OnTreeUpgradeEffect ends a level-up by returning the HUD and
 * input that seed planting took away.
 */
#include "world/trees/tree_controller.h"

#include "backend/gamedata/tree_data.h"
#include "engine/anim/animator.h"
#include "engine/core/routine.h"
#include "foundation/jobs/time_tracker.h"
#include "hud/hud_gate.h"
#include "progression/progression_seams.h"
#include "world/audio/orlin_audio_manager.h"
#include "world/boosters/booster_manager.h"
#include "world/mythicals/mythical_manager.h"
#include "world/player/local_player.h"
#include "world/scene/world_input_gate.h"
#include "world/time/orlin_time_manager.h"
#include "world/trees/tree_manager.h"
#include "world/trees/tree_record.h"

ORLIN_DEFINE_TYPE(Orlin::GameLogic::SocketTransformData, engine::NoBase,
                  "Orlin.GameLogic.SocketTransformData")
ORLIN_DEFINE_TYPE(Orlin::GameLogic::TreeController,
                  Orlin::GameLogic::AbstractClickableSceneBehaviour,
                  "Orlin.GameLogic.TreeController")
ORLIN_DEFINE_TYPE(Orlin::GameLogic::TreeWateringArea,
                  Orlin::GameLogic::AbstractClickableSceneBehaviour,
                  "Orlin.GameLogic.TreeWateringArea")

namespace Orlin::GameLogic {

void SocketTransformData::Reflect(engine::ClassBuilder<SocketTransformData>& b) {
  ORLIN_FIELDS(b, transform, settings, socketArchetype)
}

// The record, step data, tick subscription and upgrade routine are left out: they are runtime
// state, not authored data.
void TreeController::Reflect(engine::ClassBuilder<TreeController>& b) {
  ORLIN_PRIVATE_FIELDS(b, baseCameraTransform, lookAtTransform, socketTransforms, fireflyTransforms,
                       moleSpawnTransform, mythicalTransform, waterEffect, wateringSfx,
                       upgradeEffect, upgradeEffectWaitDurationInSeconds)
}

void TreeWateringArea::Reflect(engine::ClassBuilder<TreeWateringArea>&) {}

void TreeController::Initialize(std::shared_ptr<TreeRecord> record) {
  if (upgradeEffect) upgradeEffect->SetActive(false);
  // Drops the old tick first: Subscribe does nothing while one is active, and a level 0 record
  // must end up with none.
  Unsubscribe();
  treeRecord = std::move(record);
  currentTreeData = treeRecord ? treeRecord->GetCurrentTreeData() : nullptr;
  // A tree without a seed neither produces nor loses water.
  if (treeRecord && treeRecord->TreeLevel() > 0 && currentTreeData) Subscribe();
}

// The tracker exists only after the server time has arrived and until the time manager shuts down,
// so Initialize has to run within that span for the tree to produce.
void TreeController::Subscribe() {
  auto* tracker = OrlinTimeManager::Instance().GlobalTimeTracker();
  if (!tracker || treeTimer_.Active()) return;
  treeTimer_ = tracker->OnTimerInterval.Subscribe(this, &TreeController::HandleTreeTimer);
}

void TreeController::Unsubscribe() {
  treeTimer_.Reset();
}

// The tracker belongs to the time manager and can outlive this scene object, so the tick is
// released here as well as in OnDestroy.
void TreeController::OnDisable() {
  Unsubscribe();
}
void TreeController::OnDestroy() {
  Unsubscribe();
}

void TreeController::HandleTreeTimer() {
  if (!treeRecord || !currentTreeData) return;
  const GameData::UpdateSteps& step = *currentTreeData;
  // Read before the tick changes the water, so the payout follows the level the tree had when the
  // tick began.
  const double water = treeRecord->WaterLevel();
  // The tree booster adds its value to the factor; a mythical creature at the tree multiplies
  // the whole.
  const BoosterManager& boosters = BoosterManager::Instance();
  const bool booster = boosters.IsBoosterActive(GameData::BoosterType::TreeEcoGen);
  // Below the minimum the tree earns nothing, yet the refill and drain further down still apply.
  if (water >= step.MinWaterLevel) {
    double factor = water > step.PerfectWaterLevel ? step.BonusFactor : 1.0;
    // With a bonus factor of 2, a booster value of 50, a mythical factor of 3 and 10 points per
    // second, the factor becomes 2.5 and the payout 3 * 2.5 * 10 = 75.
    if (booster)
      factor += boosters.GetActiveBoosterValue(GameData::BoosterType::TreeEcoGen) / 100.0;
    const double mythical = MythicalManager::Instance().ProductionFactor();
    const double amount = mythical * factor * step.PointsPerSecond;
    LocalPlayer::Instance().AddEcoPoints(amount);
    HudGate::Instance().SpawnEcoPoint(cachedTransform(), amount,
                                      booster || water > step.PerfectWaterLevel);
  }
  // An active booster waters the tree like one tap per tick, and the return keeps the drain from
  // running.
  if (booster) {
    treeRecord->AddWater(step.WaterGainPerClick);
    return;
  }
  // Draining waits until more than the cooldown has passed since the last watering, measured on
  // the game clock.
  const double sinceWatered =
      (OrlinTimeManager::Instance().CurrentTime() - treeRecord->LastTimeWaterAdded())
          .TotalSeconds();
  if (treeRecord->WaterLevel() > 0 && sinceWatered > step.WaterDrainCooldown)
    treeRecord->DrainWater(step.WaterDrainPerSecond);
}

void TreeController::HandleClickEvent(const engine::PointerEventData&) {
  if (!HudGate::Instance().AllInteractionsEnabled()) return;
  if (!treeRecord || !currentTreeData) return;
  treeRecord->AddWater(currentTreeData->WaterGainPerClick);
  AchievementManager::Instance().Track(GameData::AchievementType::Watering, 1, 1);
  if (waterEffect) {
    // Switching the node off first makes the effect start again when taps follow each other
    // quickly.
    waterEffect->SetActive(false);
    waterEffect->SetActive(true);
  }
  // The tree answers the tap: its model squashes and springs back when its animator has the
  // trigger (set in the tree's archetype).
  if (auto* animator = GetComponent<engine::Animator>()) animator->SetTrigger(kWateredTrigger);
  if (auto* audio = Audio::OrlinAudioManager::Instance()) audio->PlaySoundEffect(wateringSfx);
}

// The counterpart of PlantSeed, which hides the HUD and blocks world input; each path through the
// level-up effect has to lead here or the player stays locked out.
void TreeController::GiveInputBack() {
  HudGate::Instance().SetActive(true);
  HudGate::Instance().SetInteractable(true);
  WorldInputGate::SetInputBlocked(false);
}

void TreeController::OnTreeUpgradeEffect() {
  if (!upgradeEffect) {
    GiveInputBack();
    return;
  }
  upgradeEffect->SetActive(true);
  const double wait = upgradeEffectWaitDurationInSeconds;
  // The wait is passed as a parameter, which the coroutine copies into its own frame. A capture
  // would live in the temporary lambda, which is gone before the routine resumes.
  upgradeRoutine = StartRoutine([](double seconds) -> engine::Routine {
    co_await engine::WaitForSeconds{seconds};
    GiveInputBack();
  }(wait));
}

// Forwards to the tree's own handler, so a tap here passes the same interaction check and earns
// the same watering progress; without a current tree it does nothing.
void TreeWateringArea::HandleClickEvent(const engine::PointerEventData& eventData) {
  if (TreeController* tree = TreeManager::Instance().CurrentTreeController())
    tree->HandleClickEvent(eventData);
}

}  // namespace Orlin::GameLogic
