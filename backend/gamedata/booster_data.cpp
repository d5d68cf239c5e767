/*
 * Registers the booster, consumable and mole row types with the engine's type registry and turns
 * ids into other keys. A consumable's ID becomes a store item id. A mole row picks which reward
 * ids to offer, and MoleRewardRowIndex turns such an id into a position in the MoleRewards table,
 * so that table's row order matters.
 */
#include "backend/gamedata/booster_data.h"

#include <charconv>

#include "backend/gamedata/game_random.h"
#include "engine/assets/resources.h"

ORLIN_DEFINE_TYPE(Orlin::GameData::BoosterLevels, engine::NoBase, "Orlin.GameData.BoosterLevels")
ORLIN_DEFINE_TYPE(Orlin::GameData::BoosterData, engine::NoBase, "Orlin.GameData.BoosterData")
ORLIN_DEFINE_TYPE(Orlin::GameData::ConsumableData, engine::NoBase, "Orlin.GameData.ConsumableData")
ORLIN_DEFINE_TYPE(Orlin::GameData::MoleData, engine::NoBase, "Orlin.GameData.MoleData")
ORLIN_DEFINE_TYPE(Orlin::GameData::MoleRewardsData, engine::NoBase,
                  "Orlin.GameData.MoleRewardsData")

namespace Orlin::GameData {

void BoosterLevels::Reflect(engine::ClassBuilder<BoosterLevels>& b) {
  b.Field<&BoosterLevels::Level>("Level")
      .Field<&BoosterLevels::Value>("Value")
      .Field<&BoosterLevels::Time>("Time")
      .Field<&BoosterLevels::Cooldown>("Cooldown")
      .Field<&BoosterLevels::Costs>("Costs");
}

void BoosterData::Reflect(engine::ClassBuilder<BoosterData>& b) {
  b.Field<&BoosterData::ID>("ID").Field<&BoosterData::Type>("Type").Field<&BoosterData::Levels>(
      "Levels");
}

void ConsumableData::Reflect(engine::ClassBuilder<ConsumableData>& b) {
  // CurrentAmount is registered as non-serialized because it is the player's stock and not a table
  // column.
  b.Field<&ConsumableData::ID>("ID")
      .Field<&ConsumableData::Time>("Time")
      .Field<&ConsumableData::BoostPercentage>("BoostPercentage")
      .Field<&ConsumableData::TargetType>("TargetType")
      .Field<&ConsumableData::Targets>("Targets")
      .Field<&ConsumableData::CurrentAmount>("CurrentAmount", engine::kNonSerialized);
}

void MoleData::Reflect(engine::ClassBuilder<MoleData>& b) {
  b.Field<&MoleData::TreeLevel>("TreeLevel")
      .Field<&MoleData::Cooldown>("Cooldown")
      .Field<&MoleData::Rewards>("Rewards");
}

void MoleRewardsData::Reflect(engine::ClassBuilder<MoleRewardsData>& b) {
  b.Field<&MoleRewardsData::ID>("ID")
      .Field<&MoleRewardsData::Type>("Type")
      .Field<&MoleRewardsData::Time>("Time")
      .Field<&MoleRewardsData::RewardValue>("RewardValue");
}

std::string ConsumableData::StoreItemId() const {
  return "CONSUMABLE_" + std::to_string(ID);
}

// With fewer than three rewards the list is returned as it stands, unshuffled and possibly empty.
// Otherwise a copy is shuffled, so the shared row keeps its order.
std::vector<std::string> MoleData::GetRandomRewardIds() const {
  if (Rewards.size() < 3) return Rewards;
  std::vector<std::string> shuffled = Rewards;
  GameRandom::Shuffle(shuffled);
  // With five entries the upper bound is 2, so the pair read below ends at index 3 at most.
  const int start = GameRandom::Range(0, static_cast<int>(shuffled.size()) - 3);
  return {shuffled[static_cast<std::size_t>(start)], shuffled[static_cast<std::size_t>(start) + 1]};
}

engine::AssetPtr<engine::Archetype> MoleData::GetArchetype() {
  return engine::Resources::Load<engine::Archetype>("MoleArchetype");
}

std::optional<int> MoleRewardRowIndex(std::string_view rewardId) {
  const auto cut = rewardId.rfind('_');
  const std::string_view digits =
      cut == std::string_view::npos ? rewardId : rewardId.substr(cut + 1);
  int n = 0;
  const auto [end, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), n);
  // The whole tail must be consumed, so "12a" fails, as do an empty tail, an overflowing number
  // and 0, which would otherwise give row -1.
  if (ec != std::errc{} || end != digits.data() + digits.size() || digits.empty() || n < 1)
    return std::nullopt;
  // An id ending in "_12" gives row 11.
  return n - 1;
}

}  // namespace Orlin::GameData
