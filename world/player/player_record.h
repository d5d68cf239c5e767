// The player's persistent record, saved whole under "PlayerRecord": eco points and their high
// score, when the player last left, animal visits, fireflies, daily-login and rate-me state.
#pragma once

#include <string>

#include "backend/gamedata/game_data_enums.h"
#include "engine/core/type_registry.h"
#include "engine/runtime/date_time.h"
#include "engine/runtime/ordered_dictionary.h"
#include "foundation/serialization/serialized_unique.h"

namespace Orlin::GameLogic {

class IPlayer;

class PlayerRecord : public Quarn::Database::SerializedUnique {
 public:
  ORLIN_REFLECT(PlayerRecord);

  using AnimalVisitMap = engine::OrderedDictionary<GameData::AnimalEnum::AnimalSpecies, int>;

  // Every field at its zero value (the form a stream reads into); Create() gives a new player's.
  PlayerRecord() = default;
  // A new player's record: created and "left" now on the game clock, rate-me allowed.
  static std::shared_ptr<PlayerRecord> Create();

  const std::string& Name() const { return name; }
  engine::DateTime CreationTime() const { return creationTime; }
  engine::DateTime OfflineBonusStartTime() const { return offlineBonusStartTime; }
  void SetOfflineBonusStartTime(engine::DateTime time) { offlineBonusStartTime = time; }
  // The player leaves at `now` on the game clock: the offline start moves there, never back. A
  // clock set back would otherwise move it back too, and the time away between would be paid
  // again once the clock is right.
  void RecordOfflineStart(engine::DateTime now) {
    if (now > offlineBonusStartTime) offlineBonusStartTime = now;
  }
  double EcoPoints() const { return ecoPoints; }
  double EcoPointsHighScore() const { return ecoPointsHighScore; }
  AnimalVisitMap& AnimalVisits() { return animalVisits; }
  int CollectedFireflies() const { return collectedFireflies; }
  void SetCollectedFireflies(int v) { collectedFireflies = v; }
  int ActiveFirefliesInWorld() const { return activeFirefliesInWorld; }
  void SetActiveFirefliesInWorld(int v) { activeFirefliesInWorld = v; }
  int ActiveDailyLoginRewardIdx() const { return activeDailyLoginRewardIdx; }
  void SetActiveDailyLoginRewardIdx(int v) { activeDailyLoginRewardIdx = v; }
  int LastClaimedDailyLoginRewardIdx() const { return lastClaimedDailyLoginRewardIdx; }
  void SetLastClaimedDailyLoginRewardIdx(int v) { lastClaimedDailyLoginRewardIdx = v; }
  engine::DateTime LastDailyLoginClaimTime() const { return lastDailyLoginClaimTime; }
  void SetLastDailyLoginClaimTime(engine::DateTime v) { lastDailyLoginClaimTime = v; }
  bool ShouldShowRateMe() const { return shouldShowRateMe; }
  void SetShouldShowRateMe(bool v) { shouldShowRateMe = v; }
  int AppStartsSinceRateMeDialogue() const { return appStartsSinceRateMeDialogue; }
  void SetAppStartsSinceRateMeDialogue(int v) { appStartsSinceRateMeDialogue = v; }
  bool HasShownRateMeAlready() const { return hasShownRateMeAlready; }
  void SetHasShownRateMeAlready(bool v) { hasShownRateMeAlready = v; }
  bool WasAnyItemEverPlaced() const { return wasAnyItemEverPlaced; }
  void SetWasAnyItemEverPlaced(bool v) { wasAnyItemEverPlaced = v; }
  IPlayer* Player() const { return player; }
  void SetPlayer(IPlayer* owner) { player = owner; }

  // The most eco points a balance may hold: past 2^53 a double no longer changes by one point.
  static constexpr double kMaxEcoPoints = 9007199254740992.0;
  // Why this record, as read from storage, cannot be used (a balance or high score that is not
  // a number, infinite, negative or past kMaxEcoPoints); empty when it can.
  std::string StoredValueProblem() const;

  // Eco-point changes of the field alone (no event). A non-finite amount or value is refused
  // (logged, false): it would poison the saved record and every sum after it.
  bool AddEcoPoints(double amount);
  bool SetEcoPoints(double value);
  bool ReduceEcoPoints(double amount);
  void AddVisitForAnimalSpecies(GameData::AnimalEnum::AnimalSpecies species);

 private:
  std::string name;
  engine::DateTime creationTime;
  engine::DateTime offlineBonusStartTime;
  double ecoPoints = 0;
  double ecoPointsHighScore = 0;
  AnimalVisitMap animalVisits;
  int collectedFireflies = 0;
  int activeFirefliesInWorld = 0;
  int activeDailyLoginRewardIdx = 0;
  int lastClaimedDailyLoginRewardIdx = 0;
  engine::DateTime lastDailyLoginClaimTime = engine::DateTime::MinValue();
  bool shouldShowRateMe = true;
  int appStartsSinceRateMeDialogue = 0;
  bool hasShownRateMeAlready = false;
  bool wasAnyItemEverPlaced = false;
  IPlayer* player = nullptr;  // not saved; set again after loading
};

}  // namespace Orlin::GameLogic

ORLIN_DECLARE_TYPE(Orlin::GameLogic::PlayerRecord)
