// The persistent state of one mythical creature variant: its game-data row, whether it was seen
// or photographed, when its stay at the tree began on the game clock, and its place in the draw
// (used in the current pass, drawn as the next one); and the set of records saved under
// "MythicalRDB".
//
// The stay is measured on the game clock from its start, so it also runs while the game is
// closed.
#pragma once

#include <memory>

#include "backend/gamedata/mythical_data.h"
#include "engine/core/type_registry.h"
#include "engine/runtime/date_time.h"
#include "engine/runtime/time_span.h"
#include "foundation/events/reset_event.h"
#include "foundation/serialization/runtime_database.h"
#include "foundation/serialization/serialized_unique.h"

namespace Orlin::GameLogic {

class MythicalRecord : public Quarn::Database::SerializedUnique {
 public:
  ORLIN_REFLECT(MythicalRecord);

  using Species = GameData::MythicalEnum::MythicalSpecies;
  using Status = GameData::MythicalEnum::MythicalCaptureStatus;

  // (record, old status, new status) on every set of the status.
  static inline Quarn::ResetEvent<MythicalRecord*, Status, Status> OnCaptureStatusChanged;
  static inline Quarn::ResetEvent<Species> OnActivate;
  static inline Quarn::ResetEvent<> OnDeactivate;

  // Every field at its zero value (the form a stream reads into).
  MythicalRecord() = default;
  // A new record of the row: unseen, not used, not active.
  explicit MythicalRecord(std::shared_ptr<GameData::MythicalData> row);

  const std::shared_ptr<GameData::MythicalData>& Data() const { return data; }
  void UpdateData(std::shared_ptr<GameData::MythicalData> row) { data = std::move(row); }
  Species GetSpecies() const { return data ? data->Species : Species::None; }
  Status CaptureStatus() const { return captureStatus; }
  void SetCaptureStatus(Status status);
  bool SeenInDetail() const { return seenInDetail; }
  void SetSeenInDetail(bool seen) { seenInDetail = seen; }
  bool CurrentlyActive() const { return currentlyActive; }
  void SetCurrentlyActive(bool active) { currentlyActive = active; }
  bool AlreadyUsed() const { return alreadyUsed; }
  void SetAlreadyUsed(bool used) { alreadyUsed = used; }
  bool IsNext() const { return isNext; }
  void SetIsNext(bool next) { isNext = next; }
  engine::DateTime ActivationTime() const { return activationTime; }

  // The start of the stay plus the row's Duration.
  engine::DateTime EndTime() const;
  // Whole seconds to EndTime on the game clock, truncated toward zero; negative once over.
  int RemainingDurationInSeconds() const;
  engine::TimeSpan TimeSinceActivation() const;

  // Starts the stay now on the game clock; nothing when it runs already.
  void Activate();
  // Ends the stay (used for this pass); nothing when it does not run.
  void Deactivate();
  // One second of the stay: ends it once less than a second is left.
  void HandleTick();

  // Equal when both GUIDs and species are equal.
  bool operator==(const MythicalRecord& other) const {
    return Guid() == other.Guid() && GetSpecies() == other.GetSpecies();
  }

 private:
  std::shared_ptr<GameData::MythicalData> data;
  Status captureStatus = Status::Unseen;
  engine::DateTime activationTime;
  bool seenInDetail = false;
  bool currentlyActive = false;
  bool alreadyUsed = false;
  bool isNext = false;
};

class MythicalRuntimeDatabase : public Quarn::Database::RuntimeDatabase<MythicalRecord> {
 public:
  ORLIN_REFLECT(MythicalRuntimeDatabase);

  int DataVersion() const { return dataVersion; }
  // Only raises the version.
  void SetDataVersion(int version) {
    if (version > dataVersion) dataVersion = version;
  }
  // The first record of the row's species; records without a row are logged and skipped.
  bool TryGetByMythicalData(const GameData::MythicalData& row,
                            std::shared_ptr<MythicalRecord>& record) const;
  // That record, or a new one for the row, added.
  std::shared_ptr<MythicalRecord> LoadOrCreate(const std::shared_ptr<GameData::MythicalData>& row);

 private:
  int dataVersion = -1;
};

}  // namespace Orlin::GameLogic

ORLIN_DECLARE_TYPE(Orlin::GameLogic::MythicalRecord)
ORLIN_DECLARE_TYPE(Orlin::GameLogic::MythicalRuntimeDatabase)
