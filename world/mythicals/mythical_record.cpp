/*
 * Times a stay from a stored start and the row's Duration instead of counting seconds down, so
 * nothing needs updating while no tick runs. Activate and Deactivate guard each other through
 * currentlyActive and announce changes through static events shared by all records. The database
 * finds records by species, which lets a record outlive the row object it was made from.
 */
#include "world/mythicals/mythical_record.h"

#include <cmath>

#include "engine/core/log.h"
#include "world/time/orlin_time_manager.h"

ORLIN_CLASS(Orlin::GameLogic::MythicalRecord, "Orlin.GameLogic.Mythicals.MythicalRecord")
ORLIN_DEFINE_TYPE(Orlin::GameLogic::MythicalRuntimeDatabase,
                  Quarn::Database::RuntimeDatabase<Orlin::GameLogic::MythicalRecord>,
                  "Orlin.GameLogic.Mythicals.MythicalRuntimeDatabase")

namespace Orlin::GameLogic {

void MythicalRecord::Reflect(engine::ClassBuilder<MythicalRecord>& b) {
  // The remaining time is not listed because it is computed from activationTime and the row.
  ORLIN_PRIVATE_FIELDS(b, data, captureStatus, activationTime, seenInDetail, currentlyActive,
                       alreadyUsed, isNext)
}

void MythicalRuntimeDatabase::Reflect(engine::ClassBuilder<MythicalRuntimeDatabase>& b){
    ORLIN_PRIVATE_FIELDS(b, dataVersion)}

MythicalRecord::MythicalRecord(std::shared_ptr<GameData::MythicalData> row)
    : data(std::move(row)) {
  // Goes through the setter, so listeners get an Unseen to Unseen event for a new record.
  SetCaptureStatus(Status::Unseen);
}

void MythicalRecord::SetCaptureStatus(Status status) {
  const Status old = captureStatus;
  captureStatus = status;
  OnCaptureStatusChanged.Invoke(this, old, status);
}

engine::DateTime MythicalRecord::EndTime() const {
  // Without a row the stay has length 0 and the next tick ends it.
  return activationTime + engine::TimeSpan::FromSeconds(data ? data->Duration : 0);
}

int MythicalRecord::RemainingDurationInSeconds() const {
  const engine::TimeSpan left = EndTime() - OrlinTimeManager::Instance().CurrentTime();
  // 1.5 s left gives 1, 0.4 s gives 0, and 20.3 s past the end gives -20.
  return static_cast<int>(std::trunc(left.TotalSeconds()));
}

engine::TimeSpan MythicalRecord::TimeSinceActivation() const {
  return OrlinTimeManager::Instance().CurrentTime() - activationTime;
}

void MythicalRecord::Activate() {
  // A second call must not move the start, or the stay would grow.
  if (currentlyActive) return;
  currentlyActive = true;
  activationTime = OrlinTimeManager::Instance().CurrentTime();
  OnActivate.Invoke(GetSpecies());
}

void MythicalRecord::Deactivate() {
  if (!currentlyActive) return;
  // Both flags change before the event, so a handler already sees the stay as over.
  currentlyActive = false;
  alreadyUsed = true;
  OnDeactivate.Invoke();
}

void MythicalRecord::HandleTick() {
  if (RemainingDurationInSeconds() <= 0) Deactivate();
}

bool MythicalRuntimeDatabase::TryGetByMythicalData(const GameData::MythicalData& row,
                                                   std::shared_ptr<MythicalRecord>& record) const {
  record = FirstWithRow(
      [](const auto& r) { return r.Data(); },
      [&row](const auto& data) { return data.Species == row.Species; },
      "There is an Mythical inside the Mythical runtime database that does not map to an "
      "asset.");
  return record != nullptr;
}

std::shared_ptr<MythicalRecord> MythicalRuntimeDatabase::LoadOrCreate(
    const std::shared_ptr<GameData::MythicalData>& row) {
  std::shared_ptr<MythicalRecord> record;
  // A null row yields a null record and adds nothing.
  if (!row || TryGetByMythicalData(*row, record)) return record;
  record = std::make_shared<MythicalRecord>(row);
  Add(record);
  return record;
}

}  // namespace Orlin::GameLogic
