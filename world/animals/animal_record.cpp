/*
 * Holds the progress rules of one species. Visits build up through the setters, which raise their
 * events even when the value is unchanged, and LevelUp spends them to reach the next entry of the
 * row's point table. Levels are stored from 0, while achievements are told level + 1. The database
 * finds records by species, so a record survives its row being replaced.
 */
#include "world/animals/animal_record.h"

#include <algorithm>

#include "backend/hub/backend_manager.h"
#include "engine/core/log.h"
#include "platform/localization/localizer.h"
#include "progression/progression_seams.h"
#include "world/audio/orlin_audio_manager.h"

ORLIN_DEFINE_TYPE(Orlin::GameLogic::AnimalRecord, Quarn::Database::SerializedUnique,
                  "Orlin.GameLogic.Animals.AnimalRecord")
ORLIN_DEFINE_TYPE(Orlin::GameLogic::AnimalRuntimeDatabase,
                  Quarn::Database::RuntimeDatabase<Orlin::GameLogic::AnimalRecord>,
                  "Orlin.GameLogic.Animals.AnimalRuntimeDatabase")

namespace Orlin::GameLogic {

void AnimalRecord::Reflect(engine::ClassBuilder<AnimalRecord>& b) {
  ORLIN_PRIVATE_FIELDS(b, settings, animalLevel, visits, totalVisits, captureStatus,
                       upgradeAnimalSfx, seenInDetail)
}

void AnimalRuntimeDatabase::Reflect(engine::ClassBuilder<AnimalRuntimeDatabase>& b){
    ORLIN_PRIVATE_FIELDS(b, dataVersion)}

AnimalRecord::AnimalRecord(std::shared_ptr<GameData::AnimalData> row)
    : settings(std::move(row)) {
  // The setters run after settings is in place, so listeners already find the row. Unseen doesn't
  // reach the achievement call, which needs Seen.
  SetCaptureStatus(Status::Unseen);
  SetVisits(0);
  SetTotalVisits(0);
}

void AnimalRecord::SetVisits(int value) {
  const int old = visits;
  visits = value;
  OnVisitsChanged.Invoke(this, old, value);
}

void AnimalRecord::SetTotalVisits(int value) {
  const int old = totalVisits;
  totalVisits = value;
  OnTotalVisitsChanged.Invoke(this, old, value);
}

void AnimalRecord::SetCaptureStatus(Status status) {
  const Status old = captureStatus;
  captureStatus = status;
  OnCaptureStatusChanged.Invoke(this, old, status);
  if (status == Status::Seen && settings)
    AchievementManager::Instance().TrackLevel(GameData::AchievementType::ReachAnimalLevel,
                                              static_cast<int>(settings->Species), animalLevel + 1);
}

const GameData::PointData* AnimalRecord::CurrentPointData() const {
  if (!settings || settings->EcoPointsData.empty()) return nullptr;
  // With 5 entries a stored level of 7 is clamped to index 4 and a negative one to 0. The empty
  // table is ruled out first because clamp needs 0 <= last.
  const int last = static_cast<int>(settings->EcoPointsData.size()) - 1;
  return &settings->EcoPointsData[static_cast<std::size_t>(std::clamp(animalLevel, 0, last))];
}

bool AnimalRecord::EcoPointsdataAvailable() const {
  // With 5 entries, level 3 still has a next one (4 < 5) and level 4 has none.
  return settings && animalLevel + 1 < static_cast<int>(settings->EcoPointsData.size());
}

void AnimalRecord::LevelUp() {
  if (!settings || animalLevel >= settings->MaxAnimalLevel()) return;
  // The cost belongs to the level being left, so it must be read before animalLevel rises. 12
  // visits with 10 required leave 2; the floor of 0 covers a call made with too few.
  const GameData::PointData* data = CurrentPointData();
  SetVisits(std::max(0, visits - (data ? data->RequiredVisits : 0)));
  animalLevel += 1;
  // Raised after both visits and level have changed, so listeners read the new state.
  OnUpgrade.Invoke(this);
  if (auto* hub = Backend::BackendManager::Instance()) hub->User().SetAnimalUserData();
  TaskManager::Instance().ProgressTask(GameData::TaskEnum::TaskType::IncreaseAnimalLevel, 1);
  AchievementManager::Instance().TrackLevel(GameData::AchievementType::ReachAnimalLevel,
                                            static_cast<int>(settings->Species), animalLevel + 1);
  if (auto* audio = Audio::OrlinAudioManager::Instance()) audio->PlaySoundEffect(upgradeAnimalSfx);
}

std::string AnimalRecord::GetLocalizedName() const {
  return settings ? Quarn::Localizer::Get(settings->Name) : std::string();
}

bool AnimalRecord::operator==(const AnimalRecord& other) const {
  if (Guid() != other.Guid()) return false;
  // Two records without a row are equal if their GUIDs match; one with a row and one without are
  // not.
  if (!settings || !other.settings) return !settings && !other.settings;
  return settings->Species == other.settings->Species;
}

std::shared_ptr<AnimalRecord> AnimalRuntimeDatabase::LoadOrCreate(
    const std::shared_ptr<GameData::AnimalData>& row) {
  std::shared_ptr<AnimalRecord> record;
  if (row && TryGetByAnimalSettings(*row, record)) return record;
  record = std::make_shared<AnimalRecord>(row);
  Add(record);
  return record;
}

bool AnimalRuntimeDatabase::TryGetByAnimalSettings(const GameData::AnimalData& row,
                                                   std::shared_ptr<AnimalRecord>& record) const {
  // The caller's pointer is overwritten even when nothing matches, so it can't keep an earlier
  // record.
  record = FirstWithRow(
      [](const auto& r) { return r.Settings(); },
      [&row](const auto& data) { return data.Species == row.Species; },
      "There is an Animal inside the Animal runtime database that does not map to an asset.");
  return record != nullptr;
}

}  // namespace Orlin::GameLogic
