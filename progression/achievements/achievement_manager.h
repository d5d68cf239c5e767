// Keeps one record per active row of the Achievements table, saved under "AchievementRDB";
// takes the game's reports in two forms (an amount to add, a level to store), registers the
// badge of a claimable level and claims a level's golden acorns on the backend.
#pragma once

#include <memory>
#include <vector>

#include "backend/gamedata/game_data_enums.h"
#include "engine/core/event.h"
#include "engine/services/backend/backend_types.h"
#include "foundation/core/abstract_singleton.h"
#include "progression/achievements/achievement_record.h"
#include "world/time/i_savable.h"

namespace Orlin::GameLogic {

class AchievementManager : public Quarn::AbstractSingleton<AchievementManager>, public ISavable {
 public:
  static constexpr const char* kRecordKey = "AchievementRDB";
  using Records = std::vector<std::shared_ptr<AchievementRecord>>;

  // The achievement's ID.
  engine::Event<int> OnRewardClaimed;
  engine::Event<int> OnAchievementUpdated;

  ~AchievementManager() override;

  // Loads the records, applies a new table version and extends the counters. Once until
  // ShutDown.
  void Initialize();
  void ShutDown() { isInitialized = false; }
  bool IsInitialized() const { return isInitialized; }
  // Kept for callers; the manager has no subscriptions.
  void SubscribeToEvents() {}
  void UnsubscribeFromEvents() {}

  // Adds `amount` to the matching target of every record of the type.
  void Track(GameData::AchievementType type, int target, double amount);
  // Stores `level` as the matching target's value of every record of the type.
  void TrackLevel(GameData::AchievementType type, int target, int level);
  void IncreaseTargetsByAmount(const Records& records, int target, double amount);
  void CheckTargetsByLevel(const Records& records, int target, int level);

  Records GetAllRecordsByType(GameData::AchievementType type) const;
  // The same appended to `records`.
  void GetAllRecordsByType(GameData::AchievementType type, Records& records) const;
  std::shared_ptr<AchievementRecord> GetRecordById(int id) const;
  static const std::vector<GameData::LevelTargetData>* GetLevelTargetDataByLevel(
      const AchievementRecord& record, int level);
  const std::shared_ptr<AchievementRuntimeDatabase>& AchievementRDB() const {
    return achievementRDB;
  }

  // Claims level `currentLevel` of the achievement on the backend; nothing changes before the
  // answer. A second claim of the same level while one is in flight sends nothing.
  void ClaimReward(int achievementId, int currentLevel);

  // ISavable: the records under "AchievementRDB", for the next commit of the store.
  void Save() override;

 private:
  friend class Quarn::AbstractSingleton<AchievementManager>;
  AchievementManager() = default;
  void OnCreated() override;
  void UpdateAchievementDataIfNeeded();
  void ExtendRecordsIfNeeded();
  // One report: `add` adds, else stores.
  void Report(const Records& records, int target, double value, bool add);
  void ClaimAchievementResult(int achievementId, const engine::services::FunctionResult& outcome);
  // A level granted: next level, badge released, saved at once.
  void ConfirmClaim(int achievementId);

  bool isInitialized = false;
  std::shared_ptr<AchievementRuntimeDatabase> achievementRDB =
      std::make_shared<AchievementRuntimeDatabase>();
  std::vector<int> claimsInFlight;
  std::shared_ptr<const bool> lifetime = std::make_shared<const bool>(true);
};

}  // namespace Orlin::GameLogic
