/*
 * Turns game reports into achievement progress, and answered claims into golden acorns and a step
 * to the next level. Initialize loads the records first and then fits them to the current table.
 * Track and TrackLevel pick records by type and meet in Report, which writes the counter,
 * registers a badge when the level can be claimed and raises OnAchievementUpdated. ClaimReward
 * only sends a request and notes the id in claimsInFlight; the answer reaches
 * ClaimAchievementResult, and ConfirmClaim moves the record on and saves it.
 */
#include "progression/achievements/achievement_manager.h"

#include <algorithm>

#include "backend/gamedata/config_data.h"
#include "backend/gamedata/i_game_data_module.h"
#include "backend/hub/backend_manager.h"
#include "backend/modules/ports/service_ports.h"
#include "engine/core/log.h"
#include "engine/core/scratch_buffer.h"
#include "foundation/serialization/stash_manager.h"
#include "progression/claim_results.h"
#include "progression/notifiers/notifier_manager.h"
#include "world/time/orlin_time_manager.h"

namespace Orlin::GameLogic {

AchievementManager::~AchievementManager() {
  // The time manager may already be gone when this destructor runs, so it is reached only while it
  // exists.
  if (OrlinTimeManager::Exists()) OrlinTimeManager::Instance().RemoveSavable(this);
}

void AchievementManager::OnCreated() {
  OrlinTimeManager::Instance().AddSavable(this);
}

void AchievementManager::Initialize() {
  if (isInitialized) return;
  achievementRDB =
      Quarn::StashManager::GetObject(kRecordKey, std::make_shared<AchievementRuntimeDatabase>());
  // Covers a null answer from the store: the code below dereferences the set without a check.
  if (!achievementRDB) achievementRDB = std::make_shared<AchievementRuntimeDatabase>();
  UpdateAchievementDataIfNeeded();
  // Runs after the table update, because a row swapped in there may bring targets that the saved
  // record has no counter for.
  ExtendRecordsIfNeeded();
  isInitialized = true;
}

void AchievementManager::UpdateAchievementDataIfNeeded() {
  GameData::IGameDataModule* gameData = CurrentGameData();
  // Without game data or a version to compare, the records stay as loaded and the stored version
  // is not touched.
  if (!gameData || !gameData->Config() || !gameData->Config()->JsonVersions) return;
  const int version = gameData->Config()->JsonVersions->AchievementsVersion;
  if (version == achievementRDB->DataVersion()) return;
  achievementRDB->SetDataVersion(version);
  for (const auto& row : gameData->AchievementDatas()) {
    if (!row) continue;
    std::shared_ptr<AchievementRecord> record;
    const bool exists = achievementRDB->TryGetByAchievementSettings(*row, record);
    // Only the row is swapped: level and counters live in the record, so the player's progress
    // survives a table update. An inactive row drops its record, progress included. A record whose
    // ID is not in the table at all is left alone.
    if (exists && row->Active)
      record->SetData(row);
    else if (exists)
      achievementRDB->Remove(record);
    else if (row->Active)
      achievementRDB->Add(std::make_shared<AchievementRecord>(row));
  }
  // Saved even if no record changed, so that the new version is stored too.
  Save();
}

void AchievementManager::ExtendRecordsIfNeeded() {
  bool extended = false;
  // ExtendCounters stands left of `||` on purpose: the other way round, the first record extended
  // would short-circuit the call for the rest.
  for (const auto& record : *achievementRDB) extended = record->ExtendCounters() || extended;
  if (extended) Save();
}

void AchievementManager::Track(GameData::AchievementType type, int target, double amount) {
  // Tracked at every eco-point gain: the records found go into the thread's reused list.
  engine::ScratchLease<Records> records;
  GetAllRecordsByType(type, *records);
  IncreaseTargetsByAmount(*records, target, amount);
}

void AchievementManager::TrackLevel(GameData::AchievementType type, int target, int level) {
  CheckTargetsByLevel(GetAllRecordsByType(type), target, level);
}

void AchievementManager::IncreaseTargetsByAmount(const Records& records, int target,
                                                 double amount) {
  Report(records, target, amount, true);
}

void AchievementManager::CheckTargetsByLevel(const Records& records, int target, int level) {
  Report(records, target, level, false);
}

void AchievementManager::Report(const Records& records, int target, double value, bool add) {
  // The current level's target list picks the counter: one target uses the single amount, several
  // use the dictionary entry under the target id. A record whose row or targets are missing, or
  // whose targets don't include `target`, is passed over without an event.
  for (const auto& record : records) {
    if (!record->Data()) continue;
    const auto* targets = GetLevelTargetDataByLevel(*record, record->CurrentLevel());
    if (!targets || targets->empty()) continue;
    bool changed = false;
    if (targets->size() == 1) {
      if (targets->front().Target != target) continue;
      record->SetCurrentAmount(add ? record->CurrentAmount() + value : value);
      changed = true;
    } else {
      for (const auto& entry : *targets) {
        if (entry.Target != target) continue;
        // Stays 0 for a target that has no counter yet, so the first report creates the entry.
        double counted = 0;
        record->MultipleTargetAmounts().TryGetValue(target, counted);
        record->SetMultipleTargetAmount(target, add ? counted + value : value);
        changed = true;
      }
    }
    if (!changed) continue;
    // Asked after the counter is written, since CanBeClaimed reads it. With a single target of 10
    // and a count of 8, adding 3 stores 11, and 10 <= 11 registers the badge.
    if (record->CanBeClaimed())
      NotifierManager::Instance().RegisterNotifier(
          AchievementNotifier::kClass, std::to_string(record->Data()->ID),
          NotifierManager::AnimalType::None, NotifierManager::kAnyItemType);
    // Raised for each record whose counter was written, claimable or not.
    OnAchievementUpdated.Invoke(record->Data()->ID);
  }
}

AchievementManager::Records AchievementManager::GetAllRecordsByType(
    GameData::AchievementType type) const {
  Records records;
  GetAllRecordsByType(type, records);
  return records;
}

void AchievementManager::GetAllRecordsByType(GameData::AchievementType type,
                                             Records& records) const {
  achievementRDB->FindAll(records, [type](const std::shared_ptr<AchievementRecord>& r) {
    // Records without a row have no type and never match.
    return r->Data() && r->Data()->Type == type;
  });
}

std::shared_ptr<AchievementRecord> AchievementManager::GetRecordById(int id) const {
  return achievementRDB->FindFirst([id](const std::shared_ptr<AchievementRecord>& r) {
    return r->Data() && r->Data()->ID == id;
  });
}

const std::vector<GameData::LevelTargetData>* AchievementManager::GetLevelTargetDataByLevel(
    const AchievementRecord& record, int level) {
  if (!record.Data()) return nullptr;
  const GameData::LevelData* entry = record.Data()->GetLevel(level);
  // Points into the record's row, so it is valid only while that row lives; SetData on the record
  // may end that.
  return entry ? &entry->Data : nullptr;
}

void AchievementManager::ClaimReward(int achievementId, int currentLevel) {
  // Only the id is compared: a claim for another level of the same achievement also waits for the
  // first answer.
  if (std::find(claimsInFlight.begin(), claimsInFlight.end(), achievementId) !=
      claimsInFlight.end())
    return;
  auto* hub = Backend::BackendManager::Instance();
  if (!hub) return;
  // Noted after the hub check, so a missing hub leaves nothing in flight, and before the call, so
  // an answer that comes at once finds the id to erase.
  claimsInFlight.push_back(achievementId);
  hub->User().ClaimAchievementReward(
      achievementId, currentLevel,
      Backend::WhileAlive(lifetime,
                          [this, achievementId](const engine::services::FunctionResult& outcome) {
                            ClaimAchievementResult(achievementId, outcome);
                          }),
      Backend::WhileAlive(lifetime,
                          [this, achievementId](const engine::services::BackendError& error) {
                            std::erase(claimsInFlight, achievementId);
                            engine::Debug::LogError("Got error on claim achievement reward");
                            engine::Debug::LogError(error.Report());
                          }));
}

void AchievementManager::ClaimAchievementResult(int achievementId,
                                                const engine::services::FunctionResult& outcome) {
  // Erased before the early returns below, so that a failed claim can be tried again.
  std::erase(claimsInFlight, achievementId);
  if (!outcome.result) {
    if (outcome.error) engine::Debug::LogError("Error: " + outcome.error->message);
    return;
  }
  const nlohmann::json& result = *outcome.result;
  if (!result.is_object()) return;
  if (result.contains("error")) {
    engine::Debug::Log("Error: " + result["error"].dump());
    // The server grants each level once: "already claimed" confirms a grant this device lost
    // (a kill before its save), so the level is taken as claimed instead of staying stuck.
    if (result["error"] == "already claimed") ConfirmClaim(achievementId);
    return;
  }
  const int hcDiff = ResultNumber(result, "hcDiff");
  const int id = ResultNumber(result, "achievementId");
  // A zero difference counts as a failed claim: no acorns are added and the level stays.
  if (hcDiff == 0) {
    engine::Debug::LogError("Error: " + (outcome.error ? outcome.error->message : std::string()));
    return;
  }
  // The acorns come from the answer alone: ConfirmClaim calls the record's ClaimReward without a
  // price lookup and ignores what it returns. With 50 acorns and an hcDiff of 5, the balance
  // becomes 55.
  auto& acorns = Backend::BackendManager::Instance()->Player().HardCurrency();
  acorns.SetCurrent(acorns.Current() + hcDiff);
  ConfirmClaim(id);
}

void AchievementManager::ConfirmClaim(int achievementId) {
  // The level must move before the save below, or the old level would be written. Without a
  // matching record the badge is still released and the event still raised.
  if (const auto record = GetRecordById(achievementId)) record->ClaimReward();
  NotifierManager::Instance().ReleaseNotifier(AchievementNotifier::kClass,
                                              std::to_string(achievementId));
  // A granted level is kept at once, with its released badge: a kill before the next autosave
  // must not lose it.
  NotifierManager::Instance().Save();
  SaveAndCommit(*this);
  OnRewardClaimed.Invoke(achievementId);
}

void AchievementManager::Save() {
  Quarn::StashManager::SetObject(kRecordKey, achievementRDB);
}

}  // namespace Orlin::GameLogic
