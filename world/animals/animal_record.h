// The persistent state of one animal species (its level, visits and capture status, with its
// game-data row) and the set of them saved under "AnimalRDB".
#pragma once

#include <memory>
#include <string>

#include "backend/gamedata/animal_data.h"
#include "engine/core/type_registry.h"
#include "foundation/events/reset_event.h"
#include "foundation/serialization/runtime_database.h"
#include "foundation/serialization/serialized_unique.h"
#include "world/audio/sound_effect.h"

namespace Orlin::GameLogic {

class AnimalRecord : public Quarn::Database::SerializedUnique {
 public:
  ORLIN_REFLECT(AnimalRecord);
  using Status = GameData::AnimalEnum::AnimalCaptureStatus;

  // (record, old, new).
  static inline Quarn::ResetEvent<AnimalRecord*, Status, Status> OnCaptureStatusChanged;
  static inline Quarn::ResetEvent<AnimalRecord*, int, int> OnVisitsChanged;
  static inline Quarn::ResetEvent<AnimalRecord*, int, int> OnTotalVisitsChanged;
  static inline Quarn::ResetEvent<AnimalRecord*> OnUpgrade;

  AnimalRecord() = default;
  // A new, unseen species at level 0 (the setters raise their events with equal values).
  explicit AnimalRecord(std::shared_ptr<GameData::AnimalData> row);

  const std::shared_ptr<GameData::AnimalData>& Settings() const { return settings; }
  void UpdateSettings(std::shared_ptr<GameData::AnimalData> row) { settings = std::move(row); }
  int AnimalLevel() const { return animalLevel; }
  void SetAnimalLevel(int level) { animalLevel = level; }
  bool SeenInDetail() const { return seenInDetail; }
  void SetSeenInDetail(bool seen) { seenInDetail = seen; }
  int Visits() const { return visits; }
  void SetVisits(int value);
  int TotalVisits() const { return totalVisits; }
  void SetTotalVisits(int value);
  Status CaptureStatus() const { return captureStatus; }
  // Raises OnCaptureStatusChanged; becoming seen checks the species' level achievements.
  void SetCaptureStatus(Status status);

  // The row's entry for the current level; a stored level beyond a shortened table reads the
  // last entry. Null for a row without levels.
  const GameData::PointData* CurrentPointData() const;
  // A next level exists.
  bool EcoPointsdataAvailable() const;
  // One level up (payment and the visit requirement are the caller's); nothing at the top.
  void LevelUp();
  std::string GetLocalizedName() const;

  // Equal when both have the same GUID and species.
  bool operator==(const AnimalRecord& other) const;

 private:
  std::shared_ptr<GameData::AnimalData> settings;
  int animalLevel = 0;
  int visits = 0;
  int totalVisits = 0;
  Status captureStatus = Status::Unseen;
  Audio::SoundEffect upgradeAnimalSfx = Audio::SoundEffect::UPGRADE_ANIMAL;
  bool seenInDetail = false;
};

class AnimalRuntimeDatabase : public Quarn::Database::RuntimeDatabase<AnimalRecord> {
 public:
  ORLIN_REFLECT(AnimalRuntimeDatabase);

  int DataVersion() const { return dataVersion; }
  // Only ever raises the stored version.
  void SetDataVersion(int version) {
    if (version > dataVersion) dataVersion = version;
  }
  // The record of the row's species, or a new one added to the set.
  std::shared_ptr<AnimalRecord> LoadOrCreate(const std::shared_ptr<GameData::AnimalData>& row);
  // The first record (set order) of the row's species; records without a row are skipped with
  // an error in the log.
  bool TryGetByAnimalSettings(const GameData::AnimalData& row,
                              std::shared_ptr<AnimalRecord>& record) const;

 private:
  int dataVersion = -1;
};

}  // namespace Orlin::GameLogic

ORLIN_DECLARE_TYPE(Orlin::GameLogic::AnimalRecord)
ORLIN_DECLARE_TYPE(Orlin::GameLogic::AnimalRuntimeDatabase)
