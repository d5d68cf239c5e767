/*
 * Registers the progression rows for reflection and answers level questions for achievements and
 * fireflies. An achievement's reward goes from the level to its LevelData, from that entry's
 * RewardTier to a catalogue item id, and through the caller's callback to an amount, so the row
 * itself holds no amount. Achievement levels are matched by their stored number and a missing one
 * yields 0; firefly bonuses are indexed by position, with tree levels outside the list clamped to
 * its ends.
 */
#include "backend/gamedata/progression_data.h"

#include <algorithm>

#include "engine/assets/resources.h"

ORLIN_DEFINE_TYPE(Orlin::GameData::TaskData, engine::NoBase, "Orlin.GameData.TaskData")
ORLIN_DEFINE_TYPE(Orlin::GameData::LevelTargetData, engine::NoBase,
                  "Orlin.GameData.LevelTargetData")
ORLIN_DEFINE_TYPE(Orlin::GameData::LevelData, engine::NoBase, "Orlin.GameData.LevelData")
ORLIN_DEFINE_TYPE(Orlin::GameData::AchievementData, engine::NoBase,
                  "Orlin.GameData.AchievementData")
ORLIN_DEFINE_TYPE(Orlin::GameData::DailyLoginRewardData, engine::NoBase,
                  "Orlin.GameData.DailyLoginRewardData")
ORLIN_DEFINE_TYPE(Orlin::GameData::DailyLoginBonusData, engine::NoBase,
                  "Orlin.GameData.DailyLoginBonusData")
ORLIN_DEFINE_TYPE(Orlin::GameData::Bonus, engine::NoBase, "Orlin.GameData.Bonus")
ORLIN_DEFINE_TYPE(Orlin::GameData::FirefliesBonusData, engine::NoBase,
                  "Orlin.GameData.FirefliesBonusData")

namespace Orlin::GameData {

void TaskData::Reflect(engine::ClassBuilder<TaskData>& b) {
  b.Field<&TaskData::ID>("ID")
      .Field<&TaskData::Type>("Type")
      .Field<&TaskData::TimeType>("TimeType")
      .Field<&TaskData::Active>("Active")
      .Field<&TaskData::Visible>("Visible")
      .Field<&TaskData::Amount>("Amount")
      .Field<&TaskData::RewardTier>("RewardTier");
}

void LevelTargetData::Reflect(engine::ClassBuilder<LevelTargetData>& b) {
  b.Field<&LevelTargetData::Target>("Target").Field<&LevelTargetData::Amount>("Amount");
}

void LevelData::Reflect(engine::ClassBuilder<LevelData>& b) {
  b.Field<&LevelData::Level>("Level")
      .Field<&LevelData::RewardTier>("RewardTier")
      .Field<&LevelData::Data>("Data");
}

void AchievementData::Reflect(engine::ClassBuilder<AchievementData>& b) {
  b.Field<&AchievementData::ID>("ID")
      .Field<&AchievementData::Type>("Type")
      .Field<&AchievementData::Active>("Active")
      .Field<&AchievementData::Visible>("Visible")
      .Field<&AchievementData::Levels>("Levels");
}

void DailyLoginRewardData::Reflect(engine::ClassBuilder<DailyLoginRewardData>& b) {
  b.Field<&DailyLoginRewardData::Type>("Type")
      .Field<&DailyLoginRewardData::Value>("Value")
      .Field<&DailyLoginRewardData::Amount>("Amount");
}

void DailyLoginBonusData::Reflect(engine::ClassBuilder<DailyLoginBonusData>& b) {
  b.Field<&DailyLoginBonusData::ID>("ID")
      .Field<&DailyLoginBonusData::Active>("Active")
      .Field<&DailyLoginBonusData::Visible>("Visible")
      .Field<&DailyLoginBonusData::Day>("Day")
      .Field<&DailyLoginBonusData::Rewards>("Rewards");
}

void Bonus::Reflect(engine::ClassBuilder<Bonus>& b) {
  b.Field<&Bonus::BonusForTreeLevel>("BonusForTreeLevel");
}

// BonusForTreeLevel names both this list and the single number inside each Bonus entry, so the
// name occurs at two depths of a row.
void FirefliesBonusData::Reflect(engine::ClassBuilder<FirefliesBonusData>& b) {
  b.Field<&FirefliesBonusData::FirefliesCountToTrigerBonus>("FirefliesCountToTrigerBonus")
      .Field<&FirefliesBonusData::TimeSpanToSpawnNextFirefly>("TimeSpanToSpawnNextFirefly")
      .Field<&FirefliesBonusData::MaxActiveFireFlies>("MaxActiveFireFlies")
      .Field<&FirefliesBonusData::BonusForTreeLevel>("BonusForTreeLevel");
}

// Compares the stored Level, so entries may stand in any order. The result points into Levels and
// must not outlive a change to that vector.
const LevelData* AchievementData::GetLevel(int level) const {
  for (const auto& entry : Levels)
    if (entry.Level == level) return &entry;
  return nullptr;
}

int AchievementData::GetRewardByLevel(int level, const CatalogHardCurrency& hardCurrencyOf) const {
  const LevelData* entry = GetLevel(level);
  // Calling an empty std::function throws, so a missing callback counts as no reward.
  if (!entry || !hardCurrencyOf) return 0;
  const auto amount = hardCurrencyOf(RewardTierItemId(entry->RewardTier));
  // A missing bundle and one worth nothing both come back as 0; callers can't tell them apart.
  return amount ? static_cast<int>(*amount) : 0;
}

double FirefliesBonusData::GetBonusForTreeLevel(int treeLevel) const {
  // Has to precede the clamp: an empty list would make last -1, and std::clamp is undefined when
  // its upper bound is below the lower.
  if (BonusForTreeLevel.empty()) return 0;
  const int last = static_cast<int>(BonusForTreeLevel.size()) - 1;
  // With three entries, level 2 reads index 1, level 0 reads index 0 and level 9 reads index 2.
  const int index = std::clamp(treeLevel - 1, 0, last);
  return BonusForTreeLevel[static_cast<std::size_t>(index)].BonusForTreeLevel;
}

// Static because the template depends on no row: every bonus row shares it.
engine::AssetPtr<engine::Archetype> FirefliesBonusData::GetArchetype() {
  return engine::Resources::Load<engine::Archetype>("FireflyArchetype");
}

// Tier 3 gives "reward_tier_3". The tier is not range-checked; an id the catalogue lacks shows up
// as an empty optional in GetRewardByLevel.
std::string RewardTierItemId(int tier) {
  return "reward_tier_" + std::to_string(tier);
}

}  // namespace Orlin::GameData
