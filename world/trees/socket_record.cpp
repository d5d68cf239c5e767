/*
 * Moves items in and out of a tree's sockets and answers which items a socket may hold at a given
 * tree level. A placement first empties both the item's old socket and this one through
 * RemoveCurrentItem, which pays out the stored eco points, and only then links item and socket in
 * both directions. The static events fire after the links have changed, so listeners see the
 * finished state. The database finds records by the name in their game-data row and creates those
 * that are absent.
 */
#include "world/trees/socket_record.h"

#include <algorithm>

#include "engine/core/log.h"
#include "platform/localization/localizer.h"
#include "progression/notifiers/world_notifier_manager.h"
#include "progression/progression_seams.h"
#include "world/items/item_manager.h"
#include "world/items/item_record.h"
#include "world/player/local_player.h"
#include "world/trees/tree_manager.h"

ORLIN_DEFINE_TYPE(Orlin::GameLogic::SocketRecord, Quarn::Database::SerializedUnique,
                  "Orlin.GameLogic.Sockets.SocketRecord")
ORLIN_DEFINE_TYPE(Orlin::GameLogic::SocketRuntimeDatabase,
                  Quarn::Database::RuntimeDatabase<Orlin::GameLogic::SocketRecord>,
                  "Orlin.GameLogic.Sockets.SocketRuntimeDatabase")

namespace Orlin::GameLogic {

// Only the row and the item are registered; the per-record events are runtime wiring and stay out.
void SocketRecord::Reflect(engine::ClassBuilder<SocketRecord>& b) {
  ORLIN_PRIVATE_FIELDS(b, settings, currentItem)
}

void SocketRecord::AddItemToSocket(const std::shared_ptr<ItemRecord>& item) {
  if (!item) return;
  if (currentItem == item) return;
  // An item stands in one socket: placing it here takes it out of the other one first.
  if (item->IsCurrentlyInSocket()) {
    // The link is followed only if that socket really holds this item; with an outdated link, the
    // removal would throw out a different item.
    if (const auto other = item->CurrentSocket();
        other && other.get() != this && other->CurrentItem() == item)
      other->RemoveCurrentItem();
  }
  if (currentItem) RemoveCurrentItem();
  currentItem = item;
  // These links are set after the removals above, because RemoveCurrentItem clears the same two
  // fields on the item it takes out.
  item->SetIsCurrentlyInSocket(true);
  item->SetCurrentSocket(this);
  OnItemAddedToSocket.Invoke(this, item.get());
  item->LoadActiveConsumable();
  if (item->Settings())
    AchievementManager::Instance().TrackLevel(GameData::AchievementType::ReachItemLevel,
                                              static_cast<int>(item->Settings()->Sort),
                                              item->ItemLevel());
  FeatureLockerManager::Instance().HandleItemPlacedEvent();
  WorldNotifierManager::Instance().ReleaseWorldNotifier(Guid());
}

void SocketRecord::RemoveCurrentItem() {
  if (!currentItem) return;
  // Keeps the item alive and reachable until the end of the call, even after currentItem is reset.
  const std::shared_ptr<ItemRecord> item = currentItem;
  // The payout comes before the reset, which would otherwise discard the points still to be paid.
  LocalPlayer::Instance().AddEcoPoints(item->CurrentEcoPoints());
  item->ResetCollectedEcoPoints();
  item->StopActiveConsumable();
  item->RemoveCurrentAnimal(this);
  item->SetIsCurrentlyInSocket(false);
  item->SetCurrentSocket(nullptr);
  currentItem.reset();
  OnCurrentItemRemoved.Invoke(this);
}

// Searches from the back, so the groups must be sorted by rising tree level: with groups for
// levels 1, 5 and 10, a level 7 tree gets the group for 5. Without a tree the level counts as 0.
// The result points into the row, so it must not be kept once UpdateSettings may have released
// that row.
const std::vector<SocketRecord::ItemSort>* SocketRecord::GetCurrentlyAllowedItemSorts() const {
  if (!settings) return nullptr;
  const auto& tree = TreeManager::Instance().CurrentTree();
  const int treeLevel = tree ? tree->TreeLevel() : 0;
  for (auto it = settings->AllowedItems.rbegin(); it != settings->AllowedItems.rend(); ++it)
    if (it->RequiredTreeLevel <= treeLevel) return &it->Items;
  return nullptr;
}

namespace {
// A linear search rather than a set keeps the order of the groups; sorts without a record are
// dropped.
void AppendOnce(std::vector<std::shared_ptr<ItemRecord>>& list,
                const std::shared_ptr<ItemRecord>& record) {
  if (record && std::find(list.begin(), list.end(), record) == list.end()) list.push_back(record);
}
}  // namespace

void SocketRecord::GetRecordsForAllAllowedItems(
    std::vector<std::shared_ptr<ItemRecord>>& list) const {
  list.clear();
  if (!settings) return;
  for (const auto& group : settings->AllowedItems)
    for (ItemSort sort : group.Items)
      AppendOnce(list, ItemManager::Instance().GetRecordForItemSort(sort));
}

void SocketRecord::GetItemRecordsForTreeLevel(
    int treeLevel, std::vector<std::shared_ptr<ItemRecord>>* unlockedItemRecords,
    std::map<std::shared_ptr<ItemRecord>, int>* lockedItemRecords) const {
  if (!settings) return;
  // May hold a sort several times when groups repeat it; AppendOnce removes the repeats later.
  std::vector<ItemSort> unlocked;
  for (const auto& group : settings->AllowedItems)
    if (treeLevel >= group.RequiredTreeLevel)
      unlocked.insert(unlocked.end(), group.Items.begin(), group.Items.end());
  if (lockedItemRecords) {
    // A later group repeats the earlier groups' sorts (the socket offers the last group in
    // force): a sort already unlocked is not also locked, and each keeps its first level.
    for (const auto& group : settings->AllowedItems) {
      // Say level 3 offers A and level 6 offers A and B. At tree level 2, A is locked until 3 and
      // B until 6, because emplace keeps the first entry; at level 4 only B is locked.
      if (treeLevel >= group.RequiredTreeLevel) continue;
      for (ItemSort sort : group.Items) {
        if (std::find(unlocked.begin(), unlocked.end(), sort) != unlocked.end()) continue;
        if (auto record = ItemManager::Instance().GetRecordForItemSort(sort))
          lockedItemRecords->emplace(record, group.RequiredTreeLevel);
      }
    }
  }
  if (unlockedItemRecords) {
    unlockedItemRecords->clear();
    for (ItemSort sort : unlocked)
      AppendOnce(*unlockedItemRecords, ItemManager::Instance().GetRecordForItemSort(sort));
  }
}

std::string SocketRecord::GetLocalizedName() const {
  return settings ? Quarn::Localizer::Get(settings->Name) : std::string();
}

bool SocketRecord::operator==(const SocketRecord& other) const {
  if (Guid() != other.Guid()) return false;
  // Two records without a row are equal when their GUIDs match; a record with a row never equals
  // one without. Rows are compared by ID, so separate copies of the same row still match.
  if (!settings || !other.settings) return !settings && !other.settings;
  return settings->ID == other.settings->ID;
}

void SocketRuntimeDatabase::Reflect(engine::ClassBuilder<SocketRuntimeDatabase>& b){
    ORLIN_PRIVATE_FIELDS(b, dataVersion)}

std::shared_ptr<SocketRecord> SocketRuntimeDatabase::LoadOrCreate(
    const std::shared_ptr<GameData::SocketData>& row) {
  std::shared_ptr<SocketRecord> record;
  // The lookup reads the row's name, so a null row skips it and goes on to a new record.
  if (row && TryGetBySocketSettings(*row, record)) return record;
  record = std::make_shared<SocketRecord>(row);
  Add(record);
  return record;
}

bool SocketRuntimeDatabase::TryGetBySocketSettings(const GameData::SocketData& row,
                                                   std::shared_ptr<SocketRecord>& record) const {
  // The output is overwritten either way and is null when nothing matches. Matching uses the name,
  // whereas record equality uses the row's ID.
  record = FirstWithRow(
      [](const auto& r) { return r.Settings(); },
      [&row](const auto& data) { return data.Name == row.Name; },
      "There is an Socket inside the Socket runtime database that does not map to an asset.");
  return record != nullptr;
}

}  // namespace Orlin::GameLogic
