/*
 * Loads the item records from the stash, brings them up to the items version of the game data and
 * links their visitors to the animal manager's records. Initialize does this once and in that
 * order. It has to run before a lookup by sort, which reads the database it loads.
 */
#include "world/items/item_manager.h"

#include "backend/gamedata/i_game_data_module.h"
#include "backend/hub/backend_manager.h"
#include "foundation/serialization/stash_manager.h"
#include "world/animals/animal_manager.h"
#include "world/time/orlin_time_manager.h"

namespace Orlin::GameLogic {

ItemManager::~ItemManager() {
  // The time manager may be gone already; if it is still there, it must drop its pointer to this
  // object.
  if (OrlinTimeManager::Exists()) OrlinTimeManager::Instance().RemoveSavable(this);
}

void ItemManager::OnCreated() {
  OrlinTimeManager::Instance().AddSavable(this);
}

void ItemManager::Initialize() {
  if (isInitialized) return;
  itemRDB = Quarn::StashManager::GetObject(kRecordKey, std::make_shared<ItemRuntimeDatabase>());
  // The default above serves a missing key; this also covers a null result, since the next steps
  // dereference the database.
  if (!itemRDB) itemRDB = std::make_shared<ItemRuntimeDatabase>();
  UpdateData();
  RepointVisitors();
  isInitialized = true;
}

void ItemManager::UpdateData() {
  auto* hub = Backend::BackendManager::Instance();
  if (!hub) return;
  GameData::IGameDataModule& gameData = hub->GameData();
  const auto& config = gameData.Config();
  if (!config || !config->JsonVersions) return;
  const int version = config->JsonVersions->ItemsVersion;
  // A stored version equal to the configured one ends here. Otherwise known items keep their
  // record and get new settings, new rows are added, and records whose row has disappeared stay.
  if (version == itemRDB->DataVersion()) return;
  itemRDB->SetDataVersion(version);
  for (const auto& row : gameData.Items()) {
    if (!row) continue;
    std::shared_ptr<ItemRecord> record;
    if (itemRDB->TryGetByItemSettings(*row, record))
      record->UpdateSettings(row);
    else
      itemRDB->Add(ItemRecord::Create(row));
  }
  SaveAndCommit(*this);
}

void ItemManager::RepointVisitors() {
  // A visitor read back with the items is a copy of its animal record: the visit must count on
  // the animal manager's record, which the screens and the backend mirror read.
  const auto& animals = AnimalManager::Instance().AnimalRDB();
  for (const auto& item : itemRDB->ToArray()) {
    const auto& visitor = item->CurrentAnimal();
    if (!visitor) continue;
    std::shared_ptr<AnimalRecord> shared;
    // The species is the fallback when the animal manager does not know the visitor's guid. If
    // that finds nothing either, the item keeps its copy.
    if (!animals->TryGetByGUID(visitor->Guid(), shared) && visitor->Settings())
      shared = AnimalManager::Instance().GetRecordForAnimalSpecies(visitor->Settings()->Species);
    if (shared) item->RepointCurrentAnimal(shared);
  }
}

void ItemManager::Save() {
  Quarn::StashManager::SetObject(kRecordKey, itemRDB);
}

std::shared_ptr<ItemRecord> ItemManager::GetRecordForItemSort(
    GameData::ItemEnum::ItemSort sort) const {
  // Refused up front, so a record whose own sort is None is not returned as a match.
  if (sort == GameData::ItemEnum::ItemSort::None) return nullptr;
  return itemRDB->FindFirst([sort](const std::shared_ptr<ItemRecord>& r) {
    return r->Settings() && r->Settings()->Sort == sort;
  });
}

}  // namespace Orlin::GameLogic
