/*
 * Holds a tree's progress and the rules for changing it: level, water and a running upgrade. The
 * level decides which step of the tree's row is in force; that step gives the water capacity, and
 * together with the lower ones it opens the sockets. Changes are announced through the record's
 * events, while the StoredValueProblem checks judge loaded values before they are used.
 */
#include "world/trees/tree_record.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>
#include <string>

#include "backend/gamedata/i_game_data_module.h"
#include "engine/core/log.h"
#include "progression/progression_seams.h"
#include "world/items/item_record.h"
#include "world/player/local_player.h"
#include "world/time/orlin_time_manager.h"

ORLIN_DEFINE_TYPE(Orlin::GameLogic::TreeRecord, Quarn::Database::SerializedUnique,
                  "Orlin.GameLogic.Trees.TreeRecord")
ORLIN_DEFINE_TYPE(Orlin::GameLogic::TreeRuntimeDatabase,
                  Quarn::Database::RuntimeDatabase<Orlin::GameLogic::TreeRecord>,
                  "Orlin.GameLogic.Trees.TreeRuntimeDatabase")

namespace Orlin::GameLogic {

void TreeRecord::Reflect(engine::ClassBuilder<TreeRecord>& b) {
  ORLIN_PRIVATE_FIELDS(b, settings, treeLevel, waterLevel, lastTimeWaterAdded, sockets,
                       upgradeInProgress, upgradeReadyTime)
}

void TreeRuntimeDatabase::Reflect(engine::ClassBuilder<TreeRuntimeDatabase>& b){
    ORLIN_PRIVATE_FIELDS(b, dataVersion)}

TreeRecord::TreeRecord(std::shared_ptr<GameData::TreeData> row)
    : settings(std::move(row)), lastTimeWaterAdded(OrlinTimeManager::Instance().CurrentTime()) {}

std::string TreeRecord::StoredValueProblem() const {
  // Level 0 is the unplanted seed; above it only a level of the row's steps.
  int top = 0;
  // Steps 1, 2 and 3 give a top of 3, so level 4 is reported; without settings only level 0
  // passes.
  if (settings)
    for (const GameData::UpdateSteps& step : settings->TreeUpdateSteps)
      top = std::max(top, step.Level);
  if (treeLevel < 0 || treeLevel > top) {
    return "tree level " + std::to_string(treeLevel) + " outside the steps 0 to " +
           std::to_string(top);
  }
  // Written as a negated range so that NaN, which fails every comparison, is caught along with
  // negative and infinite values.
  if (!(waterLevel >= 0 && waterLevel <= std::numeric_limits<double>::max())) {
    char text[64];
    std::snprintf(text, sizeof text, "water %.17g is not a level", waterLevel);
    return text;
  }
  return {};
}

std::string TreeRuntimeDatabase::StoredValueProblem() const {
  const auto records = ToArray();
  for (std::size_t i = 0; i < records.size(); ++i) {
    if (!records[i]) continue;
    if (std::string why = records[i]->StoredValueProblem(); !why.empty())
      return "tree " + std::to_string(i) + ": " + why;
  }
  return {};
}

void TreeRecord::SetUpgradeReadyTime(engine::DateTime time) {
  upgradeReadyTime = time;
  OnUpgradeStarted.Invoke(time);
}

const GameData::UpdateSteps* TreeRecord::GetCurrentTreeData() const {
  return settings ? settings->GetStepInForce(treeLevel) : nullptr;
}

const GameData::UpdateSteps* TreeRecord::GetNextTreeData() const {
  return settings ? settings->GetNextStep(treeLevel) : nullptr;
}

void TreeRecord::LevelUp() {
  const GameData::UpdateSteps* next = GetNextTreeData();
  if (!next) {
    engine::Debug::LogError("Cannot upgrade higher");
    return;
  }
  // The level is taken from the step, not counted up by one: if the step after 2 has level 5, the
  // tree goes to 5.
  treeLevel = next->Level;
  OnTreeLevelUpgraded.Invoke(treeLevel);
  AchievementManager::Instance().TrackLevel(GameData::AchievementType::ReachTreeLevel, settings->ID,
                                            treeLevel);
}

std::vector<std::shared_ptr<GameData::SocketData>> TreeRecord::GetUnlockedSockets(
    const GameData::IGameDataModule& gameData) const {
  std::vector<std::shared_ptr<GameData::SocketData>> unlocked;
  if (!settings) return unlocked;
  // Lower steps count too: at level 3 the sockets of steps 1 to 3 are listed. An entry may be
  // null, which SpawnSockets tests for.
  for (const auto& step : settings->TreeUpdateSteps)
    if (step.Level <= treeLevel) unlocked.push_back(step.GetSocket(gameData));
  return unlocked;
}

bool TreeRecord::AddSocket(const std::shared_ptr<SocketRecord>& socket) {
  return socket && sockets->Add(socket);
}

double TreeRecord::Capacity() const {
  const GameData::UpdateSteps* step = GetCurrentTreeData();
  // Kept at zero or above because std::clamp in AddWater and DrainWater needs an upper bound that
  // is not below its lower one.
  return step ? std::max(0.0, step->WaterCapacity) : 0.0;
}

void TreeRecord::AddWater(double amount) {
  if (!std::isfinite(amount)) {
    engine::Debug::LogError("TreeRecord: refused a water amount that is not finite");
    return;
  }
  // With a capacity of 100, 80 plus 30 gives 100. A NaN would pass through the clamp and stay,
  // hence the test above.
  waterLevel = std::clamp(waterLevel + amount, 0.0, Capacity());
  lastTimeWaterAdded = OrlinTimeManager::Instance().CurrentTime();
  OnTreeWaterLevelChanged.Invoke(true);
}

void TreeRecord::DrainWater(double amount) {
  if (!std::isfinite(amount)) {
    engine::Debug::LogError("TreeRecord: refused a water amount that is not finite");
    return;
  }
  waterLevel = std::clamp(waterLevel - amount, 0.0, Capacity());
  OnTreeWaterLevelChanged.Invoke(false);
}

double TreeRecord::SecondsAway() {
  const auto& record = LocalPlayer::Instance().Record();
  // Zero makes both offline checks return at once.
  if (!record) return 0;
  return (OrlinTimeManager::Instance().CurrentTime() - record->OfflineBonusStartTime())
      .TotalSeconds();
}

void TreeRecord::CheckOfflineWaterLevel() {
  const double away = SecondsAway();
  if (away < 60) return;
  const double capacity = Capacity();
  // With a capacity of 100, 90 s away leaves at most 50, 150 s at most 25, and 180 s or more
  // nothing. Water already below the cap stays as it is.
  const double cap = away < 120 ? capacity * 0.5 : away < 180 ? capacity * 0.25 : 0.0;
  waterLevel = std::min(waterLevel, cap);
  OnTreeWaterLevelChanged.Invoke(false);
}

void TreeRecord::CheckSpawnItemsOfflineCapacity() {
  const double away = SecondsAway();
  if (away < 60) return;
  const double fill = away < 120 ? 0.5 : away < 180 ? 0.75 : 1.0;
  for (const auto& socket : sockets->ToArray()) {
    const auto& item = socket->CurrentItem();
    if (!item) continue;
    // An item with capacity 200 and 60 points has a target of 150 after 130 s away, so it gets 90.
    // A fuller item loses nothing.
    const double target = item->CurrentCapacity() * fill;
    if (item->CurrentEcoPoints() < target)
      item->IncreaseEcoPoints(socket.get(), target - item->CurrentEcoPoints());
  }
}

void TreeRecord::HandleUpgradeTick() {
  if (!upgradeInProgress) return;
  const double left =
      (upgradeReadyTime - OrlinTimeManager::Instance().CurrentTime()).TotalSeconds();
  // Truncation goes towards zero, so 4.9 s left is reported as 4, and an overdue upgrade soon
  // gives negative numbers. The upgrade is not ended here.
  OnUpgradeTick.Invoke(this, static_cast<int>(std::trunc(left)));
}

bool TreeRecord::operator==(const TreeRecord& other) const {
  if (Guid() != other.Guid()) return false;
  if (!settings || !other.settings) return !settings && !other.settings;
  return settings->ID == other.settings->ID;
}

}  // namespace Orlin::GameLogic
