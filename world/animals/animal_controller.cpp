/*
 * Runs one animal's visit to an item in a socket, from arrival to removal. Initialize takes the
 * records from the socket, counts the visit once and picks a tick source: the global clock, or a
 * faster routine while the tick booster is active. Either source calls HandleVisitTimer, which
 * counts down, starts the leave animation, earns eco points and ends the visit. Booster events
 * swap the source midway, and at most one may run, or time and points would count double.
 * OnDisable drops the records, so a new visit needs Initialize again.
 */
#include "world/animals/animal_controller.h"

#include <cmath>
#include <optional>
#include <random>

#include "backend/gamedata/game_data_names.h"
#include "backend/gamedata/game_random.h"
#include "backend/hub/backend_manager.h"
#include "engine/anim/animator.h"
#include "engine/core/scene_node.h"
#include "foundation/jobs/time_tracker.h"
#include "hud/hud_gate.h"
#include "progression/progression_seams.h"
#include "world/animals/animal_record.h"
#include "world/audio/orlin_audio_manager.h"
#include "world/items/item_record.h"
#include "world/managers/progress_managers.h"
#include "world/time/orlin_time_manager.h"
#include "world/trees/socket_record.h"

ORLIN_DEFINE_TYPE(Orlin::GameLogic::AnimalController, Quarn::CachedSceneBehaviour,
                  "Orlin.GameLogic.Animals.AnimalController")

namespace Orlin::GameLogic {

using GameData::BoosterType;
using GameData::MoleRewardsType;

void AnimalController::Reflect(engine::ClassBuilder<AnimalController>& b) {
  ORLIN_PRIVATE_FIELDS(b, animator, leaveTriggerName, animalSfx, animalEntrySfx, animalVfx,
                       upgradeEffect, pointsInterval, ecoPoints, visitTime)
}

void AnimalController::Initialize(const std::shared_ptr<SocketRecord>& socket) {
  // The object may still be running an earlier visit, so its ticks and subscriptions end before
  // the records change.
  StopTicking();
  Unsubscribe();
  socketRecord = socket;
  itemRecord = socket ? socket->CurrentItem() : nullptr;
  animalRecord = itemRecord ? itemRecord->CurrentAnimal() : nullptr;
  if (!animalRecord) return;
  // Without level data the reflected visitTime and ecoPoints stay in force.
  if (const GameData::PointData* level = animalRecord->CurrentPointData()) {
    visitTime = level->VisitDuration;
    ecoPoints = level->EcoPointsPerSecond;
  }
  // One more than the visit lasts, because HandleVisitTimer subtracts before it reports. A
  // visitTime of 30 starts at 31, and the first tick, run at once on the global clock path,
  // reports 30.
  remainingVisitTime = visitTime + 1;
  if (animalRecord->CaptureStatus() == GameData::AnimalEnum::AnimalCaptureStatus::Unseen) {
    animalRecord->SetCaptureStatus(GameData::AnimalEnum::AnimalCaptureStatus::Seen);
    if (auto* hub = Backend::BackendManager::Instance()) hub->User().SetAnimalUserData();
  }
  // Must be read before CountVisit, which sets the flag; otherwise no visit would look fresh and
  // missed ticks would not be caught up.
  const bool freshVisit = !itemRecord->VisitCounted();
  const std::optional<long long> scheduledTick = itemRecord->TakeScheduledVisitTick();
  CountVisit();

  leaveTriggered = false;
  if (!animator) animator = Node()->GetComponent<engine::Animator>();
  if (animator) {
    // The clip's length decides how early the leave animation starts; if several names match, the
    // last one counts.
    for (const auto& clip : animator->Clips())
      if (clip.name.find("move_out") != std::string::npos) timeToPlayLeave = clip.length;
  }
  if (BoosterManager::Instance().IsBoosterActive(BoosterType::BoostAnimalTick)) {
    UseFastTick();
  } else {
    UseGlobalTick();
    HandleVisitTimer();
  }
  subscriptions_.Add(AnimalRecord::OnUpgrade.Subscribe(this, &AnimalController::HandleUpgrade));
  subscriptions_.Add(BoosterManager::Instance().OnBoosterActivated.Subscribe(
      this, &AnimalController::HandleBoosterActivated));
  subscriptions_.Add(BoosterManager::Instance().OnBoosterDeactivated.Subscribe(
      this, &AnimalController::HandleBoosterDeactivated));
  if (upgradeEffect) upgradeEffect->SetActive(false);
  if (freshVisit && scheduledTick) CatchUpGlobalTicks(*scheduledTick);
}

void AnimalController::CountVisit() {
  // A visit resumed after a restart or a rebuild was counted when it began.
  if (!itemRecord || itemRecord->VisitCounted()) return;
  itemRecord->SetVisitCounted(true);
  const int reward = GetBoosterVisitMultiplier();
  // Whole hundreds add visits by integer division: a reward of 0 or 50 gives 1 visit, 100 gives 2
  // and 250 gives 3.
  const int visits = reward >= 1 ? reward / 100 + 1 : 1;
  animalRecord->SetVisits(animalRecord->Visits() + visits);
  animalRecord->SetTotalVisits(animalRecord->TotalVisits() + visits);
  const auto& row = animalRecord->Settings();
  if (!row) return;
  if (!animalRecord->SeenInDetail())
    NotifierManager::Instance().RegisterNotifier("AnimalNotifier", GameData::NameOf(row->Species),
                                                 row->Type, -1);
  // Achievements advance by 1 per visit, whatever the reward multiplier added above.
  AchievementManager::Instance().Track(GameData::AchievementType::AnimalVisit,
                                       static_cast<int>(row->Species), 1);
  AchievementManager::Instance().Track(GameData::AchievementType::DifferentAnimalVisits,
                                       static_cast<int>(row->Species), 1);
}

void AnimalController::CatchUpGlobalTicks(long long scheduledTick) {
  // The ticks of the game clock since the visit was scheduled, which the scene object, not yet
  // there, missed (none at small frames); the visit may end on one of them.
  auto* tracker = OrlinTimeManager::Instance().GlobalTimeTracker();
  if (!tracker) return;
  // A visit scheduled at tick 100 with the clock now at 103 handles three ticks. If one of them
  // ends the visit, StopTicking resets globalTick_ and the loop returns. On the fast routine
  // globalTick_ is inactive, so nothing is caught up.
  for (long long tick = scheduledTick; tick < tracker->TickCount(); ++tick) {
    if (!globalTick_.Active() || remainingVisitTime <= 0) return;
    HandleVisitTimer();
  }
}

void AnimalController::UseGlobalTick() {
  if (boostedTickRoutine) {
    StopRoutine(boostedTickRoutine);
    boostedTickRoutine = {};
  }
  if (globalTick_.Active()) return;
  if (auto* tracker = OrlinTimeManager::Instance().GlobalTimeTracker())
    globalTick_ = tracker->OnTimerInterval.Subscribe(this, &AnimalController::HandleVisitTimer);
}

void AnimalController::UseFastTick() {
  globalTick_.Reset();
  if (boostedTickRoutine) return;
  // The interval is read once, when the routine starts.
  boostedTickRoutine = StartRoutine(FastTick(BoosterManager::Instance().GetVisitTickInterval()));
}

void AnimalController::StopTicking() {
  if (boostedTickRoutine) {
    StopRoutine(boostedTickRoutine);
    boostedTickRoutine = {};
  }
  globalTick_.Reset();
}

// Waits before its first tick and has no exit of its own: StopTicking or UseGlobalTick must stop
// it.
engine::Routine AnimalController::FastTick(float interval) {
  while (true) {
    co_await engine::WaitForSeconds{interval};
    HandleVisitTimer();
  }
}

void AnimalController::HandleVisitTimer() {
  remainingVisitTime -= 1;
  if (remainingVisitTime >= 0 && animalRecord)
    OnAnimalVisitTick.Invoke(animalRecord.get(), remainingVisitTime);
  // Fires once per visit. With a leave clip of 2.5, the trigger is set when 2 remains.
  if (!leaveTriggered && remainingVisitTime <= timeToPlayLeave) {
    leaveTriggered = true;
    if (animator && !leaveTriggerName.empty()) animator->SetTrigger(leaveTriggerName);
  }
  if (!itemRecord) return;

  const float a = GetEcoGenBoosterMultiplier() + itemRecord->GetConsumableMultiplier();
  const int mythical = MythicalManager::Instance().CurrentBoostPercentage();
  const double b = static_cast<double>(static_cast<float>(mythical) / 100.0f);
  // Percentages act as factors, and 0 means no boost rather than no points. With ecoPoints at 10,
  // a at 1.5 and a mythical percentage of 200, the amount is 10 * 1.5 * 2 = 30. The item is
  // credited with the whole part only.
  double amount = ecoPoints;
  if (a > 0) amount *= static_cast<double>(a);
  if (b > 0) amount *= b;
  itemRecord->IncreaseEcoPoints(socketRecord.get(), std::trunc(amount));
  if (itemRecord && !itemRecord->IsFull()) {
    const bool boosted =
        a > 0 || BoosterManager::Instance().IsBoosterActive(BoosterType::BoostAnimalTick);
    HudGate::Instance().SpawnEcoPoint(cachedTransform(), amount, boosted);
  }

  if (remainingVisitTime <= 0) {
    // The visit is over: no tick may follow while the scene object waits for its return.
    StopTicking();
    // Local copies keep both records alive through the calls below: if a listener disables this
    // object, OnDisable resets the members. Listeners hear of the end before the animal is taken
    // off the item.
    const auto socket = socketRecord;
    const auto item = itemRecord;
    OnAnimalVisitEnded.Invoke(socket.get());
    item->RemoveCurrentAnimal(socket.get());
  }
}

void AnimalController::PlayAnimalSfx() {
  // On an empty list, size() - 1 would wrap round to a huge index.
  if (animalSfx.empty()) return;
  std::uniform_int_distribution<std::size_t> pick(0, animalSfx.size() - 1);
  if (auto* audio = Audio::OrlinAudioManager::Instance())
    audio->PlaySoundEffect(animalSfx[pick(GameData::GameRandom::Generator())]);
}

void AnimalController::PlayAnimalVfx() {
  if (!animalVfx) return;
  // Switching off first lets an effect that is still active start over.
  animalVfx->SetActive(false);
  animalVfx->SetActive(true);
}

int AnimalController::GetBoosterVisitMultiplier() {
  return ActiveMoleRewardValue(MoleRewardsType::Visits);
}

float AnimalController::GetEcoGenBoosterMultiplier() {
  const float booster = static_cast<float>(BoosterManager::Instance().GetActiveBoosterValue(
                            BoosterType::AnimalProduction)) /
                        100.0f;
  const float mole = static_cast<float>(ActiveMoleRewardValue(MoleRewardsType::EcoGen)) / 100.0f;
  // The two add up rather than multiply: a booster of 150 and a mole reward of 50 give 2.0.
  return booster + mole;
}

void AnimalController::HandleUpgrade(AnimalRecord* record) {
  // OnUpgrade is shared by all animal records, so upgrades of others are skipped. A running visit
  // takes the new points rate but keeps its length.
  if (!record || record != animalRecord.get()) return;
  if (const GameData::PointData* level = animalRecord->CurrentPointData())
    ecoPoints = level->EcoPointsPerSecond;
  if (upgradeEffect) upgradeEffect->SetActive(true);
}

void AnimalController::HandleBoosterActivated(BoosterType type) {
  // The remaining time is checked so that a booster change after the visit's end does not start
  // ticks again.
  if (type == BoosterType::BoostAnimalTick && animalRecord && remainingVisitTime > 0) UseFastTick();
}

void AnimalController::HandleBoosterDeactivated(BoosterType type) {
  if (type == BoosterType::BoostAnimalTick && animalRecord && remainingVisitTime > 0)
    UseGlobalTick();
}

void AnimalController::Unsubscribe() {
  // Covers the upgrade and booster events only; the clock subscription is held in globalTick_ and
  // ends in StopTicking.
  subscriptions_.Clear();
}

void AnimalController::OnDisable() {
  StopTicking();
  Unsubscribe();
  animalRecord.reset();
  itemRecord.reset();
  socketRecord.reset();
}

}  // namespace Orlin::GameLogic
