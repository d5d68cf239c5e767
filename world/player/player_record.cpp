/*
 * Creates the player's record, judges balances read from storage and applies eco-point changes.
 * Each change is tested before a field is written and returns whether it was accepted, so
 * LocalPlayer raises its event only then. Only the storage check enforces a range.
 */
#include "world/player/player_record.h"

#include <cmath>
#include <cstdio>
#include <utility>

#include "engine/core/log.h"
#include "world/time/orlin_time_manager.h"

ORLIN_CLASS(Orlin::GameLogic::PlayerRecord, "Orlin.GameLogic.PlayerRecord")

namespace Orlin::GameLogic {

void PlayerRecord::Reflect(engine::ClassBuilder<PlayerRecord>& b) {
  ORLIN_PRIVATE_FIELDS(b, name, creationTime, offlineBonusStartTime, ecoPoints, ecoPointsHighScore,
                       animalVisits, collectedFireflies, activeFirefliesInWorld,
                       activeDailyLoginRewardIdx, lastClaimedDailyLoginRewardIdx,
                       lastDailyLoginClaimTime, shouldShowRateMe, appStartsSinceRateMeDialogue,
                       hasShownRateMeAlready, wasAnyItemEverPlaced)
  b.NotSaved<&PlayerRecord::player>("player");
}

std::shared_ptr<PlayerRecord> PlayerRecord::Create() {
  auto record = std::make_shared<PlayerRecord>();
  const engine::DateTime now = OrlinTimeManager::Instance().CurrentTime();
  record->creationTime = now;
  record->offlineBonusStartTime = now;
  return record;
}

std::string PlayerRecord::StoredValueProblem() const {
  for (const auto& [value, what] : {std::pair{ecoPoints, "eco points"},
                                    std::pair{ecoPointsHighScore, "eco-point high score"}}) {
    // Written as a negated range so that NaN, for which both comparisons are false, is caught too;
    // exactly 2^53 passes.
    if (!(value >= 0 && value <= kMaxEcoPoints)) {
      char text[64];
      std::snprintf(text, sizeof text, "%s %.17g outside 0 to 2^53", what, value);
      return text;
    }
  }
  return {};
}

namespace {
bool Refused(double value, const char* what) {
  if (std::isfinite(value)) return false;
  engine::Debug::LogError(std::string("PlayerRecord: refused a non-finite eco-point ") + what);
  return true;
}
}  // namespace

bool PlayerRecord::AddEcoPoints(double amount) {
  // Two finite numbers can still overflow: 1e308 + 1e308 is infinite, so the sum is tested as
  // well.
  if (Refused(amount, "amount") || Refused(ecoPoints + amount, "balance")) return false;
  ecoPoints += amount;
  // Grows with each amount instead of following the peak balance: from 0, adding 100, paying 40
  // and adding 10 gives balance 70 and high score 110.
  ecoPointsHighScore += amount;
  return true;
}

bool PlayerRecord::SetEcoPoints(double value) {
  if (Refused(value, "balance")) return false;
  ecoPoints = value;
  return true;
}

bool PlayerRecord::ReduceEcoPoints(double amount) {
  // Only finiteness is tested, so the price must be checked before the call: paying 50 from 30
  // would leave -20, which StoredValueProblem reports.
  if (Refused(amount, "amount") || Refused(ecoPoints - amount, "balance")) return false;
  ecoPoints -= amount;
  return true;
}

void PlayerRecord::AddVisitForAnimalSpecies(GameData::AnimalEnum::AnimalSpecies species) {
  if (animalVisits.ContainsKey(species)) {
    ++animalVisits[species];
  } else {
    animalVisits.Add(species, 1);
  }
}

}  // namespace Orlin::GameLogic
