/*
 * Keeps an achievement's changing state out of its definition: progress and the pending flag are
 * read and written through the stash under a key prefix plus the id, so two definitions with the
 * same id share one state. Reset removes those keys from the settings store. The leaderboard part
 * picks an id for each platform, falling back to the common one.
 */
#include "platform/social/serialized_achievement.h"

#include "engine/core/log.h"
#include "engine/settings/settings_store.h"
#include "foundation/serialization/stash_manager.h"

namespace Quarn {

// A key that was never written, or was deleted by Reset, reads as not pending.
bool SerializedAchievement::IsReportPending() const {
  return StashManager::GetBool(kReportedKey + id, false);
}

void SerializedAchievement::SetIsReportPending(bool pending) {
  StashManager::SetBool(kReportedKey + id, pending);
}

float SerializedAchievement::Progress() const {
  return StashManager::GetFloat(kProgressKey + id, 0.f);
}

void SerializedAchievement::SetProgress(float progress) {
  // Stored as given; keeping it within 0 to 100 is up to the caller.
  StashManager::SetFloat(kProgressKey + id, progress);
}

void SerializedAchievement::Reset() {
  auto store = engine::SettingsStore::Default();
  store->DeleteKey(kProgressKey + id);
  store->DeleteKey(kReportedKey + id);
  // The key the editor's social manager loads its simulated platform progress from, so a reset
  // achievement starts from 0 there as well.
  store->DeleteKey(kPlatformKey + id);
}

void SerializedAchievement::Reflect(engine::ClassBuilder<SerializedAchievement>& b) {
  b.Field<&SerializedAchievement::id>("id")
      .Field<&SerializedAchievement::title>("title")
      .Field<&SerializedAchievement::description>("description")
      .Field<&SerializedAchievement::localize>("localize")
      .Field<&SerializedAchievement::gameServicesId>("gameServicesId");
}

namespace {

// The platform argument serves only the warning, which is logged on every call that falls back,
// not just the first.
std::string OwnOrDefault(const std::string& own, const std::string& id, const char* platform) {
  if (!own.empty()) return own;
  engine::Debug::LogWarning(std::string("No ") + platform +
                            " defined for leaderboard, using default Id instead");
  return id;
}

}  // namespace

std::string Leaderboard::GameCenterId() const {
  return OwnOrDefault(gameCenterId, id, "GameCenterId");
}

std::string Leaderboard::GameCircleId() const {
  return OwnOrDefault(gameCircleId, id, "GameCircleId");
}

std::string Leaderboard::GameServicesId() const {
  return OwnOrDefault(gameServicesId, id, "GameServicesId");
}

void Leaderboard::Reflect(engine::ClassBuilder<Leaderboard>& b) {
  b.Field<&Leaderboard::id>("id")
      .Field<&Leaderboard::gameCenterId>("gameCenterId")
      .Field<&Leaderboard::gameCircleId>("gameCircleId")
      .Field<&Leaderboard::gameServicesId>("gameServicesId");
}

}  // namespace Quarn

ORLIN_DEFINE_TYPE(Quarn::SerializedAchievement, engine::DataAsset, "Quarn.SerializedAchievement")
ORLIN_DEFINE_TYPE(Quarn::Leaderboard, engine::NoBase, "Quarn.Leaderboard")
