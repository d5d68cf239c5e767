/*
 * Runs the mole's cycle for the current tree, from cooldown to appearance and back, along with the
 * timed rewards it grants. Initialize loads the saved records, places the mole and either shows it
 * or starts the countdown on the global timer. HandleMoleSpawnTick counts down to ActivateMole,
 * and RestartCooldown sends the mole away and counts again. The current record holds the lasting
 * state, while activeMoleBoosters is a list of table rows rebuilt from it. Changes to the set of
 * running rewards must therefore go to the record first, followed by UpdateActiveMoleBoosters.
 */
#include "world/mole/mole_manager.h"

#include "backend/gamedata/config_data.h"
#include "backend/gamedata/i_game_data_module.h"
#include "backend/hub/backend_manager.h"
#include "engine/assets/archetype.h"
#include "engine/core/log.h"
#include "engine/core/scene_node.h"
#include "engine/core/transform.h"
#include "foundation/jobs/time_tracker.h"
#include "foundation/serialization/stash_manager.h"
#include "progression/notifiers/world_notifier_manager.h"
#include "progression/progression_seams.h"
#include "world/managers/world_lookups.h"
#include "world/mole/mole_controller.h"
#include "world/time/orlin_time_manager.h"
#include "world/trees/tree_controller.h"
#include "world/trees/tree_manager.h"

namespace Orlin::GameLogic {

namespace {
bool Unlocked(FeatureLockType type) {
  return FeatureLockerManager::Instance().IsFeatureUnlocked(type);
}
}  // namespace

MoleManager::~MoleManager() {
  ShutDown();
  // Cleared only while it still points here, so a source installed by another object stays in
  // place.
  if (UI::BoosterDisplayContainer::moleSource == this)
    UI::BoosterDisplayContainer::moleSource = nullptr;
  if (OrlinTimeManager::Exists()) OrlinTimeManager::Instance().RemoveSavable(this);
}

void MoleManager::OnCreated() {
  OrlinTimeManager::Instance().AddSavable(this);
  UI::BoosterDisplayContainer::moleSource = this;
}

// The row is part of the test because RestartCooldown reads its Cooldown without a further check.
bool MoleManager::IsSetUp() const {
  return isInitialized && moleController && currentMole && currentMole->Data();
}

void MoleManager::Initialize() {
  if (isInitialized) return;
  // Set before the early exits below, so later calls return at once until ShutDown clears it, even
  // if this one stopped early.
  isInitialized = true;
  const auto& tree = TreeManager::Instance().CurrentTree();
  // The level must be known before LoadMoleRDB, whose version check picks the table row by it.
  currentTreeLevel = tree ? tree->TreeLevel() : 0;
  LoadMoleRDB();
  if (!tree || !tree->Settings() || !Unlocked(FeatureLockType::TREE_LEVEL)) return;
  // ShutDown keeps the scene object, so a later Initialize reuses it and only places it again.
  if (!moleController && !CreateMoleObject()) return;
  PlaceMole();
  // Asked before SetCurrentMoleRecord, which adds a missing record and would make every tree look
  // already known.
  const bool newRecord = !moleRDB->GerRecordForTreeId(tree->Settings()->ID);
  if (!SetCurrentMoleRecord(tree->Settings()->ID)) {
    // Without a row the mole has no cooldown to run: it stays away for this build.
    moleController->Node()->SetActive(false);
    return;
  }
  moleController->Node()->SetActive(true);
  UpdateActiveMoleBoosters();
  // A first mole comes out at once; a saved one continues where it was, shown or counting down
  // (a restart does not skip the cooldown).
  firstInitDone = true;
  if (newRecord || currentMole->MoleIsActiveInWorld())
    ActivateMole(false);
  else
    SubscribeCountdown();
  if (auto* tracker = GlobalTracker(); tracker && !rewardTickSubscribed) {
    tracker->OnTimerInterval.Add(this, &MoleManager::HandleMoleBoosterTick);
    rewardTickSubscribed = true;
  }
}

void MoleManager::LoadMoleRDB() {
  if (isMoleRDBLoaded) return;
  moleRDB = Quarn::StashManager::GetObject(kRecordKey, std::make_shared<MoleRuntimeDatabase>());
  // Covers a null result as well, since the code after this uses the database without testing it.
  if (!moleRDB) moleRDB = std::make_shared<MoleRuntimeDatabase>();
  VerifyMoleData();
  isMoleRDBLoaded = true;
}

// Finds or creates the current tree's record without needing a scene object or a table row. It
// does not save; ActivateBooster does so once the reward is entered.
bool MoleManager::TakeCurrentTreesRecord() {
  const auto& tree = TreeManager::Instance().CurrentTree();
  if (!tree || !tree->Settings()) return false;
  LoadMoleRDB();
  currentMole = moleRDB->GerRecordForTreeId(tree->Settings()->ID);
  if (!currentMole) {
    currentMole = std::make_shared<MoleRecord>(tree->Settings()->ID);
    moleRDB->Add(currentMole);
  }
  return true;
}

void MoleManager::ShutDown() {
  if (!isInitialized) return;
  UnsubscribeCountdown();
  if (rewardTickSubscribed) {
    if (auto* tracker = GlobalTracker())
      tracker->OnTimerInterval.Remove(this, &MoleManager::HandleMoleBoosterTick);
    // The flag is cleared even when the timer is already gone, so the next Initialize can
    // subscribe again.
    rewardTickSubscribed = false;
  }
  isInitialized = false;
}

bool MoleManager::CreateMoleObject() {
  const auto archetype = GameData::MoleData::GetArchetype();
  engine::SceneNode* node = archetype ? archetype->Instantiate() : nullptr;
  MoleController* controller = node ? node->GetComponent<MoleController>() : nullptr;
  if (!controller) {
    engine::Debug::LogError(node ? "MoleManager: the mole template has no MoleController"
                                 : "MoleManager: the mole template could not be made");
    // The instance was already made, so it is destroyed here rather than left in the scene without
    // a controller.
    if (node) engine::Object::Destroy(node);
    return false;
  }
  moleController = controller;
  return true;
}

void MoleManager::PlaceMole() {
  TreeController* tree = TreeManager::Instance().CurrentTreeController();
  // Without a tree controller the anchor is null and PlaceAtAnchor puts the mole at the origin.
  PlaceAtAnchor(*moleController->Node()->GetTransform(),
                tree ? tree->MoleSpawnTransform() : nullptr);
}

std::shared_ptr<GameData::MoleData> MoleManager::RowForCurrentLevel() const {
  GameData::IGameDataModule* gameData = GameDataModule();
  // Logs when the table has no row for the level.
  return gameData ? gameData->GetMoleDataByTreeLevel(currentTreeLevel) : nullptr;
}

// Makes the tree's record current, creating it if needed, and refreshes its row when the level has
// changed: a record holding the row of level 3 takes that of level 4 once the tree is there.
// Returns false only when the record ends up with no row at all.
bool MoleManager::SetCurrentMoleRecord(int treeId) {
  if (!currentMole || currentMole->BelongingTreeId() != treeId) {
    currentMole = moleRDB->GerRecordForTreeId(treeId);
    if (!currentMole) {
      currentMole = std::make_shared<MoleRecord>(treeId);
      moleRDB->Add(currentMole);
    }
  }
  if (!currentMole->Data() || currentMole->Data()->TreeLevel != currentTreeLevel) {
    // A level the table does not reach keeps the row the record has.
    if (auto row = RowForCurrentLevel()) currentMole->UpdateData(std::move(row));
  }
  SaveAndCommit(*this);
  return currentMole->Data() != nullptr;
}

void MoleManager::VerifyMoleData() {
  GameData::IGameDataModule* gameData = GameDataModule();
  if (!gameData || !gameData->Config() || !gameData->Config()->JsonVersions) return;
  const int version = gameData->Config()->JsonVersions->MoleVersion;
  // The rows are stored in the records, so a new table version is the sign that they are out of
  // date.
  if (version == moleRDB->DataVersion()) return;
  moleRDB->SetDataVersion(version);
  // Every record takes the new table's row, also one already at the current level: the row it
  // holds is the old table's.
  if (auto row = RowForCurrentLevel())
    for (const auto& record : moleRDB->ToArray()) record->UpdateData(row);
  SaveAndCommit(*this);
}

// Rebuilds the list from the ids in the record, so it has to run after every change to that set.
void MoleManager::UpdateActiveMoleBoosters() {
  activeMoleBoosters.clear();
  if (!currentMole) return;
  auto& running = currentMole->GetActiveMoleBoosters();
  for (const int id : running.Keys()) {
    if (auto row = GetMoleRewardById(id)) {
      activeMoleBoosters.push_back(std::move(row));
      continue;
    }
    // A reward the current table no longer has cannot run.
    engine::Debug::LogWarning("MoleManager: the running reward " + std::to_string(id) +
                              " has no MoleRewards row and is dropped");
    running.Remove(id);
  }
}

// `isNew` picks the animation only: true, from the countdown, plays the normal appearance, and
// false, from Initialize and SpawnMole, the direct one. While ITEM_PLACED is locked the mole stays
// away and a full cooldown starts instead.
void MoleManager::ActivateMole(bool isNew) {
  if (!Unlocked(FeatureLockType::ITEM_PLACED)) {
    RestartCooldown();
    return;
  }
  WorldNotifierManager::Instance().RegisterNewWorldNotifier(
      UI::WorldNotifierType::Mole, moleController->Node()->GetTransform()->Position(),
      kWorldNotifierId);
  currentMole->SetTimeUntilNextMoleSpawn(MoleRecord::kShownCountdown);
  currentMole->SetMoleIsActiveInWorld(true);
  moleController->UpdateMoleState(true, !isNew);
  // Raised last, so listeners find the record and the animator already switched to the shown mole.
  OnMoleAppeared.Invoke();
}

void MoleManager::SpawnMole() {
  if (!IsSetUp()) {
    engine::Debug::LogWarning("MoleManager: SpawnMole before the mole is set up");
    return;
  }
  // Must come before ActivateMole, which may subscribe the countdown again through
  // RestartCooldown; unsubscribing afterwards would stop that new countdown.
  UnsubscribeCountdown();
  ActivateMole(false);
}

void MoleManager::RestartCooldown() {
  if (!IsSetUp()) {
    engine::Debug::LogWarning("MoleManager: RestartCooldown before the mole is set up");
    return;
  }
  // A mole that is already away keeps its running countdown. The lock is tested as well because
  // ActivateMole comes here with the mole away when the feature is locked, and then the countdown
  // has to start over.
  if (!currentMole->MoleIsActiveInWorld() && Unlocked(FeatureLockType::ITEM_PLACED)) return;
  WorldNotifierManager::Instance().ReleaseWorldNotifier(kWorldNotifierId);
  moleController->UpdateMoleState(false, false);
  currentMole->SetTimeUntilNextMoleSpawn(currentMole->Data()->Cooldown);
  currentMole->SetMoleIsActiveInWorld(false);
  SubscribeCountdown();
}

void MoleManager::SubscribeCountdown() {
  // The flag keeps the handler from being added twice, which would count two seconds off per tick.
  if (countdownSubscribed) return;
  auto* tracker = GlobalTracker();
  if (!tracker) return;
  tracker->OnTimerInterval.Add(this, &MoleManager::HandleMoleSpawnTick);
  countdownSubscribed = true;
}

void MoleManager::UnsubscribeCountdown() {
  if (!countdownSubscribed) return;
  if (auto* tracker = GlobalTracker())
    tracker->OnTimerInterval.Remove(this, &MoleManager::HandleMoleSpawnTick);
  countdownSubscribed = false;
}

void MoleManager::HandleMoleSpawnTick() {
  if (!IsSetUp()) return;
  // With 2 left, the first tick leaves 1 and returns; the second reaches 0 and brings the mole
  // out. A cooldown of 0 goes to -1 on its first tick and ends there too.
  currentMole->SetTimeUntilNextMoleSpawn(currentMole->TimeUntilNextMoleSpawn() - 1);
  if (currentMole->TimeUntilNextMoleSpawn() > 0) return;
  // Unsubscribed before ActivateMole for the same reason as in SpawnMole: a locked feature starts
  // a new countdown in that call.
  UnsubscribeCountdown();
  ActivateMole(true);
}

void MoleManager::ActivateBooster(const RewardPtr& reward) {
  if (!reward) {
    engine::Debug::LogError("MoleManager: ActivateBooster without a reward");
    return;
  }
  // The reward was earned: without a mole set up it runs on the current tree's record.
  if (!currentMole && !TakeCurrentTreesRecord()) {
    engine::Debug::LogError("MoleManager: ActivateBooster without a tree to run it for");
    return;
  }
  // The full time is set, not added: a reward of 300 with 40 left goes back to 300, not 340.
  currentMole->GetActiveMoleBoosters().Set(reward->ID, reward->Time);
  // Rebuilt before the event, so listeners that ask for active rewards already find this one.
  UpdateActiveMoleBoosters();
  // The instant rewards' claim dialog answers this.
  OnMoleBoosterActivated.Invoke(reward);
  // The player saw a video for it: a restart must not lose it.
  SaveAndCommit(*this);
}

void MoleManager::HandleMoleBoosterTick() {
  // The record counts first, so listeners of the tick read the time left after it.
  if (currentMole) currentMole->HandleMoleBoosterTick();
  OnMoleBoosterTick.Invoke();
}

void MoleManager::HandleBoosterDeactivation(int rewardId) {
  // Taken from the whole table rather than the active list, because the rebuild below drops a
  // reward the record no longer runs, and the event still needs its row.
  RewardPtr row = GetMoleRewardById(rewardId);
  UpdateActiveMoleBoosters();
  if (row) OnMoleBoosterDeactivated.Invoke(row);
}

bool MoleManager::IsMoleBoosterOfTypeActive(GameData::MoleRewardsType type) const {
  return GetActiveMoleRewardByType(type) != nullptr;
}

MoleManager::RewardPtr MoleManager::GetActiveMoleRewardByType(
    GameData::MoleRewardsType type) const {
  // With several running rewards of one type, the first in the record's key order is returned.
  for (const auto& row : activeMoleBoosters)
    if (row && row->Type == type) return row;
  return nullptr;
}

MoleManager::RewardPtr MoleManager::GetMoleRewardByType(GameData::MoleRewardsType type) const {
  // A running reward comes before the table, so the caller gets the row in effect; otherwise the
  // table's first row of the type is used.
  if (RewardPtr running = GetActiveMoleRewardByType(type)) return running;
  if (GameData::IGameDataModule* gameData = GameDataModule())
    for (const auto& row : gameData->MoleRewardsDatas())
      if (row && row->Type == type) return row;
  return nullptr;
}

MoleManager::RewardPtr MoleManager::GetMoleRewardById(int id) const {
  if (GameData::IGameDataModule* gameData = GameDataModule())
    for (const auto& row : gameData->MoleRewardsDatas())
      if (row && row->ID == id) return row;
  return nullptr;
}

MoleManager::RewardPtr MoleManager::GetMoleRewardByRewardIdName(const std::string& name) const {
  GameData::IGameDataModule* gameData = GameDataModule();
  return gameData ? gameData->GetMoleRewardByRewardIdName(name) : nullptr;
}

int MoleManager::GetRemainingMoleBoosterDurationInSeconds(int rewardId) const {
  double left = 0;
  if (!currentMole || !currentMole->GetActiveMoleBoosters().TryGetValue(rewardId, left)) return 0;
  // The fraction is cut off, so 12.9 gives 12. A result of 0 can mean either not running or less
  // than a second left.
  return static_cast<int>(left);
}

void MoleManager::Save() {
  // Writes the records of all trees together under one key, not just the current mole's.
  Quarn::StashManager::SetObject(kRecordKey, moleRDB);
}

}  // namespace Orlin::GameLogic
