/*
 * Keeps one current and one drawn record out of a saved set and turns the current one into a scene
 * object. Control starts in Initialize, which loads the set, restores the draw and may resume a
 * stay; afterwards SpawnNextMythical starts a stay and the timer's HandleTick runs it down.
 * Spawning goes through one tasklet that waits for the model, so records change at once while the
 * object follows frames later. The end of a stay returns through the static OnDeactivate event,
 * which must be subscribed before a record can be deactivated. After a spawn the caller has to
 * draw again, because the spawn leaves nextMythicalRecord as it was.
 */
#include "world/mythicals/mythical_manager.h"

#include "backend/gamedata/config_data.h"
#include "backend/gamedata/game_data_names.h"
#include "backend/gamedata/game_random.h"
#include "backend/gamedata/i_game_data_module.h"
#include "backend/hub/backend_manager.h"
#include "engine/assets/archetype.h"
#include "engine/core/log.h"
#include "engine/core/scene_node.h"
#include "engine/core/transform.h"
#include "foundation/jobs/time_tracker.h"
#include "foundation/serialization/stash_manager.h"
#include "progression/locker/feature_locker_manager.h"
#include "progression/notifiers/notifier_manager.h"
#include "world/managers/world_lookups.h"
#include "world/mythicals/mythical_controller.h"
#include "world/time/orlin_time_manager.h"
#include "world/trees/tree_controller.h"
#include "world/trees/tree_manager.h"

namespace Orlin::GameLogic {

MythicalManager::~MythicalManager() {
  ShutDown();
  if (spawnTasklet) spawnTasklet->KillTasklet();
  // Cleared only while it still points at this manager's source, so a source set by someone else
  // stays in place.
  if (UI::BoosterDisplayContainer::mythicalSource == &displaySource)
    UI::BoosterDisplayContainer::mythicalSource = nullptr;
  // The time manager can be gone before this one during teardown, hence the check before
  // unregistering.
  if (OrlinTimeManager::Exists()) OrlinTimeManager::Instance().RemoveSavable(this);
}

// The display source is usable from here on: mythicalRDB begins as an empty set, so the booster
// list reads no entries until the records are loaded.
void MythicalManager::OnCreated() {
  OrlinTimeManager::Instance().AddSavable(this);
  UI::BoosterDisplayContainer::mythicalSource = &displaySource;
}

void MythicalManager::Initialize() {
  if (isInitialized) return;
  isInitialized = true;
  // Must precede the Deactivate call below: a stay that ran out while closed is cleaned up by this
  // handler, which also empties currentMythicalRecord.
  deactivation = MythicalRecord::OnDeactivate.Subscribe([this] { OnDeactivateMythical(); });
  LoadMythicalRDB();
  // The draw is a flag on the record, so a creature drawn in an earlier run is kept and a new draw
  // happens only when no record carries the flag.
  nextMythicalRecord = GetNextMythicalRecord();
  if (!nextMythicalRecord) SetNextMythicalRecord();
  if (FeatureLockerManager::Instance().IsFeatureUnlocked(FeatureLockType::TREE_LEVEL)) {
    currentMythicalRecord = GetCurrentlyActiveMythical();
    if (currentMythicalRecord) {
      // A stay that ran out while the game was closed ends now; a running one continues.
      if (currentMythicalRecord->RemainingDurationInSeconds() <= 0)
        currentMythicalRecord->Deactivate();
      else
        StartSpawn(false);
    }
  }
  // The flag keeps a repeated Initialize from adding a second handler, which would tick the stay
  // twice a second.
  if (auto* tracker = GlobalTracker(); tracker && !tickSubscribed) {
    tracker->OnTimerInterval.Add(this, &MythicalManager::HandleTick);
    tickSubscribed = true;
  }
}

void MythicalManager::ShutDown() {
  if (!isInitialized) return;
  deactivation.Reset();
  if (tickSubscribed) {
    if (auto* tracker = GlobalTracker())
      tracker->OnTimerInterval.Remove(this, &MythicalManager::HandleTick);
    tickSubscribed = false;
  }
  isInitialized = false;
}

void MythicalManager::LoadMythicalRDB() {
  if (isRDBLoaded) return;
  mythicalRDB =
      Quarn::StashManager::GetObject(kRecordKey, std::make_shared<MythicalRuntimeDatabase>());
  // The stash may hand back null; the rest of the class dereferences mythicalRDB without checking.
  if (!mythicalRDB) mythicalRDB = std::make_shared<MythicalRuntimeDatabase>();
  UpdateMythicalDataIfNeeded();
  isRDBLoaded = true;
}

void MythicalManager::UpdateMythicalDataIfNeeded() {
  GameData::IGameDataModule* gameData = GameDataModule();
  if (!gameData || !gameData->Config() || !gameData->Config()->JsonVersions) return;
  const int version = gameData->Config()->JsonVersions->MythicalsVersion;
  // A new set has version -1, so a first run with table version 4, for example, merges the rows,
  // and later loads at version 4 skip the work.
  if (version == mythicalRDB->DataVersion()) return;
  mythicalRDB->SetDataVersion(version);
  for (const auto& row : gameData->MythicalDatas()) {
    if (!row) continue;
    std::shared_ptr<MythicalRecord> record;
    // A record found by species gets only its row replaced. Its flags, capture status and start
    // time survive a table change, so a running stay goes on with the new row's Duration.
    if (mythicalRDB->TryGetByMythicalData(*row, record))
      record->UpdateData(row);
    else
      mythicalRDB->Add(std::make_shared<MythicalRecord>(row));
  }
  CommitSave();
}

void MythicalManager::SetNextMythicalRecord() {
  LoadMythicalRDB();
  const auto free = [](const RecordPtr& r) { return !r->AlreadyUsed() && !r->CurrentlyActive(); };
  std::vector<RecordPtr> candidates;
  for (const auto& record : *mythicalRDB)
    if (free(record)) candidates.push_back(record);
  // Example with three creatures, all used and A at the tree: the first search finds none, the
  // flags are cleared, and the second search gives B and C because A is still active.
  if (candidates.empty()) {
    // Every creature was used: a new pass (the one at the tree is still left out).
    for (const auto& record : *mythicalRDB) record->SetAlreadyUsed(false);
    for (const auto& record : *mythicalRDB)
      if (free(record)) candidates.push_back(record);
  }
  if (candidates.empty()) {
    engine::Debug::LogError("MythicalManager: no mythical creature can be drawn as the next one");
    return;
  }
  // The upper argument is the last valid index: 2 for three candidates, 0 for a single one. The
  // empty case has already returned, so it never becomes -1.
  const auto& pick = candidates[static_cast<std::size_t>(
      GameData::GameRandom::Range(0, static_cast<int>(candidates.size()) - 1))];
  // The old flag goes first because the same record can be picked again when it was drawn but
  // never spawned; the other order would erase the new flag.
  if (nextMythicalRecord) nextMythicalRecord->SetIsNext(false);
  pick->SetIsNext(true);
  nextMythicalRecord = pick;
}

// Works on the records at once and leaves the scene to the tasklet. Called twice without a draw
// between, it brings the same creature again with a new start time, since clearing the active flag
// lets Activate run once more.
void MythicalManager::SpawnNextMythical() {
  if (currentMythicalRecord) {
    // Cut short: no OnDeactivate, the next one takes its place.
    currentMythicalRecord->SetAlreadyUsed(true);
    currentMythicalRecord->SetCurrentlyActive(false);
  }
  currentMythicalRecord = nextMythicalRecord;
  if (!currentMythicalRecord) {
    engine::Debug::LogWarning("MythicalManager: SpawnNextMythical without a drawn creature");
    return;
  }
  currentMythicalRecord->SetAlreadyUsed(true);
  // The stay starts now, whether or not the creature's model arrives: the boost always ends.
  currentMythicalRecord->Activate();
  StartSpawn(true);
  // The daily login gave it: a restart must find the stay.
  CommitSave();
}

void MythicalManager::StartSpawn(bool newSpawn) {
  // A spawn still waiting for its model is dropped, so two of them cannot both place an object.
  if (spawnTasklet) spawnTasklet->KillTasklet();
  spawnTasklet = Quarn::Tasklet::Create(SpawnMythical(newSpawn));
}

engine::Routine MythicalManager::SpawnMythical(bool newSpawn) {
  co_await engine::NextFrame{};
  Despawn();
  // A copy, not a reference: comparing it with the member after the load shows whether the current
  // creature changed meanwhile.
  const RecordPtr record = currentMythicalRecord;
  if (!record || !record->Data()) co_return;
  engine::AssetPtr<engine::Archetype> archetype;
  co_await record->Data()->GetArchetype(
      [&](const engine::AssetPtr<engine::Archetype>& a) { archetype = a; });
  // The stay ended or another creature came while the model loaded.
  if (record != currentMythicalRecord || !record->CurrentlyActive()) co_return;
  engine::SceneNode* node = nullptr;
  if (archetype) {
    node = archetype->Instantiate(nullptr);
  } else {
    // Without its model the creature is an empty object that still takes taps.
    engine::Debug::LogWarning("MythicalManager: no model for \"" + record->Data()->Name + "\"");
    node = engine::SceneNode::Create(record->Data()->Name);
  }
  if (!node) co_return;
  MythicalController* script = node->GetComponent<MythicalController>();
  if (!script) script = node->AddComponent<MythicalController>();
  currentMythicalSceneNode = node;
  controller = script;
  PlaceAtTree(node);
  // SpawnNextMythical has already activated the record, so this call returns early and the start
  // time is not moved to the moment the model arrived.
  if (newSpawn) record->Activate();
  // Only Unseen is raised, so a status beyond Seen is not lowered when the creature returns.
  if (record->CaptureStatus() == MythicalRecord::Status::Unseen)
    record->SetCaptureStatus(MythicalRecord::Status::Seen);
  if (!record->SeenInDetail())
    NotifierManager::Instance().RegisterNotifier("MythicalNotifier",
                                                 GameData::NameOf(record->GetSpecies()),
                                                 GameData::AnimalEnum::AnimalType::None, -1);
  // Fires for a resumed stay as well as a new one, after node and controller are set, so listeners
  // can read both.
  OnMythicalActivated.Invoke();
}

void MythicalManager::PlaceAtTree(engine::SceneNode* node) const {
  TreeController* tree = TreeManager::Instance().CurrentTreeController();
  PlaceAtAnchor(*node->GetTransform(), tree ? tree->MythicalTransform() : nullptr);
}

void MythicalManager::Despawn() {
  if (engine::SceneNode* node = currentMythicalSceneNode.Get()) {
    node->SetActive(false);
    engine::Object::Destroy(node);
  }
  // Both references are dropped right here, so the accessors return null whenever the destruction
  // itself completes.
  currentMythicalSceneNode.Reset();
  controller.Reset();
}

void MythicalManager::HandleTick() {
  if (!currentMythicalRecord || !currentMythicalRecord->CurrentlyActive()) return;
  // This call can end the stay and, through OnDeactivateMythical, empty currentMythicalRecord. The
  // lines below therefore must not use that pointer; listeners get one last tick after the
  // deactivation.
  currentMythicalRecord->HandleTick();
  displaySource.Refresh();
  OnMythicalTick.Invoke();
  displaySource.OnMythicalTick.Invoke();
}

void MythicalManager::OnDeactivateMythical() {
  // Stops a model that is still loading from being placed after the stay has ended.
  if (spawnTasklet) spawnTasklet->KillTasklet();
  spawnTasklet.reset();
  Despawn();
  if (currentMythicalRecord) currentMythicalRecord->SetAlreadyUsed(true);
  // Runs inside the record's own Deactivate; the database's pointer keeps the record alive.
  currentMythicalRecord.reset();
  OnMythicalDeactivated.Invoke();
}

MythicalManager::RecordPtr MythicalManager::GetRecordForMythicalSpecies(
    MythicalRecord::Species species) const {
  // A record without a row reports None as its species, so without this check it would match.
  if (species == MythicalRecord::Species::None) return nullptr;
  return mythicalRDB->FindFirst(
      [species](const RecordPtr& r) { return r->GetSpecies() == species; });
}

MythicalManager::RecordPtr MythicalManager::GetNextMythicalRecord() const {
  return mythicalRDB->FindFirst([](const RecordPtr& r) { return r->IsNext(); });
}

MythicalManager::RecordPtr MythicalManager::GetCurrentlyActiveMythical() const {
  return mythicalRDB->FindFirst([](const RecordPtr& r) { return r->CurrentlyActive(); });
}

int MythicalManager::CurrentBoostPercentage() const {
  return currentMythicalRecord && currentMythicalRecord->Data()
             ? currentMythicalRecord->Data()->BoostPercentage
             : 0;
}

double MythicalManager::ProductionFactor() const {
  // The divisor is a double: 150 gives 1.5, where integer division would give 1.
  return currentMythicalRecord ? CurrentBoostPercentage() / 100.0 : 1.0;
}

void MythicalManager::Save() {
  Quarn::StashManager::SetObject(kRecordKey, mythicalRDB);
}

void MythicalManager::CommitSave() {
  SaveAndCommit(*this);
}

// ---- the booster list's view -----------------------------------------------------------------

void MythicalManager::DisplaySource::Refresh() const {
  const auto records = owner_.mythicalRDB->ToArray();
  // Entries are rebuilt only when the number of records changes. Otherwise the UI objects are
  // reused and a pointer the list already holds shows the new seconds.
  if (records.size() != entries_.size()) {
    entries_.clear();
    for (const auto& record : records)
      entries_.emplace_back(record, std::make_shared<UI::MythicalRecord>());
  }
  for (std::size_t i = 0; i < records.size(); ++i) {
    entries_[i].first = records[i];
    entries_[i].second->data = records[i]->Data();
    // An inactive record may carry the start time of an old stay, which would give a negative
    // rest, so it shows 0.
    entries_[i].second->RemainingDurationInSeconds =
        records[i]->CurrentlyActive() ? records[i]->RemainingDurationInSeconds() : 0;
  }
}

std::vector<std::shared_ptr<UI::MythicalRecord>> MythicalManager::DisplaySource::Records() const {
  Refresh();
  std::vector<std::shared_ptr<UI::MythicalRecord>> out;
  for (const auto& entry : entries_) out.push_back(entry.second);
  return out;
}

std::shared_ptr<UI::MythicalRecord> MythicalManager::DisplaySource::CurrentMythicalRecord() const {
  const RecordPtr& current = owner_.currentMythicalRecord;
  if (!current) return nullptr;
  Refresh();
  for (const auto& entry : entries_)
    if (entry.first == current) return entry.second;
  return nullptr;
}

}  // namespace Orlin::GameLogic
