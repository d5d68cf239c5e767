/*
 * Loads the booster records, keeps them in step with the game-data table and drives their
 * countdown from the global timer. A record that starts or ends calls back into the manager, which
 * tells listeners and saves. Effect values are read from the running records on request, so
 * nothing has to be undone when a booster ends. Initialize may be called repeatedly until the game
 * clock's tracker exists.
 */
#include "world/boosters/booster_manager.h"

#include "backend/gamedata/config_data.h"
#include "backend/gamedata/i_game_data_module.h"
#include "backend/gamedata/tree_data.h"
#include "backend/hub/backend_manager.h"
#include "engine/core/scratch_buffer.h"
#include "foundation/jobs/time_tracker.h"
#include "foundation/serialization/stash_manager.h"
#include "progression/progression_seams.h"
#include "world/managers/world_lookups.h"
#include "world/player/local_player.h"
#include "world/time/orlin_time_manager.h"
#include "world/trees/tree_manager.h"

namespace Orlin::GameLogic {

// The time manager may already be gone at this point, so it is asked for only while it exists.
BoosterManager::~BoosterManager() {
  Shutdown();
  if (OrlinTimeManager::Exists()) OrlinTimeManager::Instance().RemoveSavable(this);
}

void BoosterManager::OnCreated() {
  Initialize();
  OrlinTimeManager::Instance().AddSavable(this);
}

void BoosterManager::Initialize() {
  if (isInitialized) return;
  // Loading has its own flag because Initialize can return early and run again. A second load
  // would replace the records in memory with the stored ones and lose unsaved changes.
  if (!loaded) {
    boosterRDB =
        Quarn::StashManager::GetObject(kRecordKey, std::make_shared<BoosterRuntimeDatabase>());
    // Covers a stored null, since the rest of the class uses boosterRDB without checking it.
    if (!boosterRDB) boosterRDB = std::make_shared<BoosterRuntimeDatabase>();
    loaded = true;
  }
  UpdateBoosterData();
  Quarn::TimeTracker* tracker =
      OrlinTimeManager::Exists() ? OrlinTimeManager::Instance().GlobalTimeTracker() : nullptr;
  // Before the game clock runs there is no tick to join: a later call completes the start.
  if (!tracker) return;
  tracker->OnTimerInterval.Add(this, &BoosterManager::HandleBoosterTick);
  isInitialized = true;
}

// Leaves the records and the loaded flag alone, so a later Initialize rejoins the tick with the
// same records.
void BoosterManager::Shutdown() {
  if (!isInitialized) return;
  isInitialized = false;
  if (!OrlinTimeManager::Exists()) return;
  if (auto* tracker = OrlinTimeManager::Instance().GlobalTimeTracker())
    tracker->OnTimerInterval.Remove(this, &BoosterManager::HandleBoosterTick);
}

void BoosterManager::UpdateBoosterData() {
  GameData::IGameDataModule* gameData = GameDataModule();
  // Without a config the version is unknown, so the stored records stay as they are until a later
  // call.
  if (!gameData || !gameData->Config() || !gameData->Config()->JsonVersions) return;
  const int version = gameData->Config()->JsonVersions->BoosterVersion;
  // An unchanged version skips the whole merge and the save. A new database starts at -1, so a
  // first table version of 0 or more is applied.
  if (version == boosterRDB->DataVersion()) return;
  boosterRDB->SetDataVersion(version);
  for (const auto& row : gameData->BoosterDatas()) {
    if (!row) continue;
    std::shared_ptr<BoosterRecord> record;
    // A known booster gets just its new row and keeps its level, start time and running seconds.
    // Records whose row has left the table are not removed.
    if (boosterRDB->TryGetByBoosterData(*row, record))
      record->UpdateData(row);
    else
      boosterRDB->Add(std::make_shared<BoosterRecord>(row));
  }
  SaveAndCommit(*this);
}

std::vector<std::shared_ptr<BoosterRecord>> BoosterManager::Records() const {
  return boosterRDB->ToArray();
}

std::vector<std::shared_ptr<BoosterRecord>> BoosterManager::GetActiveBoosters() const {
  return boosterRDB->FindAll([](const std::shared_ptr<BoosterRecord>& r) { return r->IsActive(); });
}

// Records without a row have no type and are passed over, even with seconds left.
bool BoosterManager::IsBoosterActive(GameData::BoosterType type) const {
  return boosterRDB->FindFirst([type](const std::shared_ptr<BoosterRecord>& r) {
    return r->IsActive() && r->Data() && r->Data()->Type == type;
  }) != nullptr;
}

std::shared_ptr<BoosterRecord> BoosterManager::GetBoosterRecordByType(
    GameData::BoosterType type) const {
  return boosterRDB->FindFirst([type](const std::shared_ptr<BoosterRecord>& r) {
    return r->Data() && r->Data()->Type == type;
  });
}

int BoosterManager::GetActiveBoosterValue(GameData::BoosterType type) const {
  // Checked first because the lookup by type also finds idle records, whose value must not count.
  if (!IsBoosterActive(type)) return 0;
  const auto record = GetBoosterRecordByType(type);
  return record ? record->CurrentValue() : 0;
}

float BoosterManager::GetVisitTickInterval() const {
  const int value = GetActiveBoosterValue(GameData::BoosterType::BoostAnimalTick);
  // A value of 50 gives 2 seconds, 400 a quarter of a second. The test for more than 0 also
  // prevents a division by zero.
  return value > 0 ? 100.0f / static_cast<float>(value) : 1.0f;
}

// The record has already set its start time and running seconds when it calls this. Eco points are
// paid before listeners are told, and saving comes last so that the task progress is included as
// well.
void BoosterManager::HandleBoosterActivation(BoosterRecord& record) {
  if (!record.Data()) return;
  const GameData::BoosterType type = record.Data()->Type;
  if (type == GameData::BoosterType::InstantEco) GrantInstantEcoBooster(record);
  OnBoosterActivated.Invoke(type);
  TaskManager::Instance().ProgressTask(GameData::TaskEnum::TaskType::ActivateBooster, 1);
  // The booster and what it granted (eco points) are committed together.
  OrlinTimeManager::Instance().SaveEverything(true);
}

// The record's seconds are already 0 here, so listeners asking for its state see it stopped and
// the save stores it that way.
void BoosterManager::HandleBoosterDeactivation(BoosterRecord& record) {
  if (record.Data()) OnBoosterDeactivated.Invoke(record.Data()->Type);
  SaveAndCommit(*this);
}

void BoosterManager::GrantInstantEcoBooster(const BoosterRecord& record) {
  const auto& tree = TreeManager::Instance().CurrentTree();
  if (!tree) return;
  const GameData::UpdateSteps* step = tree->GetNextTreeData();
  if (!step) step = tree->GetCurrentTreeData();
  if (!step) return;
  // Value 50 with 400 points required pays 200. Dividing by 100.0 keeps the fraction that integer
  // division would drop.
  const double amount = static_cast<double>(record.CurrentValue()) / 100.0 * step->PointsRequired;
  LocalPlayer::Instance().AddEcoPoints(amount);
}

void BoosterManager::HandleBoosterTick() {
  // A copy (into the thread's reused list): a listener may change the set.
  engine::ScratchLease<std::vector<std::shared_ptr<BoosterRecord>>> records;
  boosterRDB->CopyTo(*records);
  for (const auto& record : *records) {
    // May end the booster, which tells listeners and saves from inside this loop. The copied list
    // shares ownership, so the record stays alive even if it leaves the set meanwhile.
    record->HandleBoosterTick();
    OnBoosterTick.Invoke();
  }
}

void BoosterManager::Save() {
  Quarn::StashManager::SetObject(kRecordKey, boosterRDB);
}

}  // namespace Orlin::GameLogic
