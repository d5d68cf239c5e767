/*
 * Keeps the animal records in step with the game data: the stash supplies the saved set, and a
 * changed table version merges the current rows into it. Rows are matched by species, so a known
 * animal keeps its level and visits while its row is swapped, and a new one starts fresh.
 * Registering with the time manager lets it call Save.
 */
#include "world/animals/animal_manager.h"

#include "backend/gamedata/i_game_data_module.h"
#include "backend/hub/backend_manager.h"
#include "foundation/serialization/stash_manager.h"
#include "world/time/orlin_time_manager.h"

namespace Orlin::GameLogic {

AnimalManager::~AnimalManager() {
  if (OrlinTimeManager::Exists()) OrlinTimeManager::Instance().RemoveSavable(this);
}

void AnimalManager::OnCreated() {
  OrlinTimeManager::Instance().AddSavable(this);
}

void AnimalManager::Initialize() {
  if (isInitialized) return;
  animalRDB = Quarn::StashManager::GetObject(kRecordKey, std::make_shared<AnimalRuntimeDatabase>());
  // A null result from the stash is replaced because UpdateData and the lookups dereference the
  // set unchecked.
  if (!animalRDB) animalRDB = std::make_shared<AnimalRuntimeDatabase>();
  UpdateData();
  isInitialized = true;
}

void AnimalManager::UpdateData() {
  auto* hub = Backend::BackendManager::Instance();
  if (!hub) return;
  GameData::IGameDataModule& gameData = hub->GameData();
  const auto& versions = gameData.GetConfigVersions();
  if (!versions || !versions->AnimalsVersionData()) return;
  const int version = versions->AnimalsVersionData()->Version();
  // With 3 stored and 4 in the config the rows are merged; with 4 in both there is nothing to do.
  if (version == animalRDB->DataVersion()) return;
  animalRDB->SetDataVersion(version);
  for (const auto& row : gameData.Animals()) {
    if (!row) continue;
    std::shared_ptr<AnimalRecord> record;
    if (animalRDB->TryGetByAnimalSettings(*row, record))
      record->UpdateSettings(row);
    else
      animalRDB->Add(std::make_shared<AnimalRecord>(row));
  }
  SaveAndCommit(*this);
}

void AnimalManager::Save() {
  Quarn::StashManager::SetObject(kRecordKey, animalRDB);
}

std::shared_ptr<AnimalRecord> AnimalManager::GetRecordForAnimalSpecies(
    GameData::AnimalEnum::AnimalSpecies species) const {
  if (species == GameData::AnimalEnum::AnimalSpecies::None) return nullptr;
  return animalRDB->FindFirst([species](const std::shared_ptr<AnimalRecord>& r) {
    return r->Settings() && r->Settings()->Species == species;
  });
}

}  // namespace Orlin::GameLogic
