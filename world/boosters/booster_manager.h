// Owns the booster records ("BoosterRDB"): one per row of the Booster table, brought up to date
// with the table's version, counted down on the one-second global tick; tells listeners when a
// booster starts and ends and pays the instant eco-point booster.
#pragma once

#include <memory>
#include <vector>

#include "backend/gamedata/game_data_enums.h"
#include "engine/core/event.h"
#include "foundation/core/abstract_singleton.h"
#include "world/boosters/booster_record.h"
#include "world/time/i_savable.h"

namespace Orlin::GameLogic {

class BoosterManager : public Quarn::AbstractSingleton<BoosterManager>, public ISavable {
 public:
  static constexpr const char* kRecordKey = "BoosterRDB";

  // Once per record on every tick, running or not.
  engine::Event<> OnBoosterTick;
  engine::Event<GameData::BoosterType> OnBoosterActivated;
  engine::Event<GameData::BoosterType> OnBoosterDeactivated;

  ~BoosterManager() override;

  // Loads the records, applies a new table version and joins the one-second tick. Once until
  // Shutdown; before the game clock runs it loads the records and joins the tick on a later call.
  void Initialize();
  // Leaves the tick (when initialised).
  void Shutdown();
  bool IsInitialized() const { return isInitialized; }

  const std::shared_ptr<BoosterRuntimeDatabase>& BoosterRDB() const { return boosterRDB; }
  // The records in set order.
  std::vector<std::shared_ptr<BoosterRecord>> Records() const;
  // The running records in set order.
  std::vector<std::shared_ptr<BoosterRecord>> GetActiveBoosters() const;
  bool IsBoosterActive(GameData::BoosterType type) const;
  // The first record of the type; none when absent.
  std::shared_ptr<BoosterRecord> GetBoosterRecordByType(GameData::BoosterType type) const;
  // The effect value of the running booster of the type in percent, 0 when none runs: the tree
  // adds it to its production factor, a fast visit tick divides 100 by it.
  int GetActiveBoosterValue(GameData::BoosterType type) const;
  // Seconds between two ticks of a visit: 100 / value while the visit-tick booster runs (200:
  // half a second), else 1; a value of 0 or less counts as no booster.
  float GetVisitTickInterval() const;

  // Called by a record that started or ended.
  void HandleBoosterActivation(BoosterRecord& record);
  void HandleBoosterDeactivation(BoosterRecord& record);
  // Pays Value % of the eco points the tree's next level needs (the current level's at the top).
  void GrantInstantEcoBooster(const BoosterRecord& record);
  // The one-second tick.
  void HandleBoosterTick();

  // ISavable: the records under "BoosterRDB" (written, not committed).
  void Save() override;

 private:
  friend class Quarn::AbstractSingleton<BoosterManager>;
  BoosterManager() = default;
  void OnCreated() override;
  void UpdateBoosterData();

  std::shared_ptr<BoosterRuntimeDatabase> boosterRDB = std::make_shared<BoosterRuntimeDatabase>();
  bool isInitialized = false;
  bool loaded = false;
};

}  // namespace Orlin::GameLogic
