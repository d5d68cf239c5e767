#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <nlohmann/json.hpp>
#include <string>

namespace {

namespace fs = std::filesystem;
using nlohmann::json;

json Table(const std::string& name) {
  std::ifstream in(fs::path(ORLIN_CONTENT_DIR) / "backend" / "JSON" / (name + "_v1.json"));
  return json::parse(in);
}

// How production combines the boosts: the tree booster's value is added to the tree's factor;
// the animal-production booster, an item's consumable and the mole's eco reward are summed and
// the sum multiplies a visit's tick; the visit-tick booster divides the tick interval by
// value / 100. So the animal boosts and the tick speed must be factors above 1, and the tree's a
// share above 0.
enum class Rule { AddedToTreeFactor, AnimalFactor, TickSpeed, ShareOfNextLevel };

Rule BoosterRule(int type) {
  switch (type) {
    case 1:
      return Rule::AddedToTreeFactor;
    case 2:
      return Rule::AnimalFactor;
    case 3:
      return Rule::TickSpeed;
    default:
      return Rule::ShareOfNextLevel;
  }
}

TEST(BoostFactors, EveryBoostRaisesWhatItBoostsAndLevelsRise) {
  for (const json& row : Table("Booster")) {
    const Rule rule = BoosterRule(row["Type"].get<int>());
    double previous = 0;
    for (const json& level : row["Levels"]) {
      SCOPED_TRACE("booster " + row["ID"].dump() + " level " + level["Level"].dump());
      const double value = level["Value"].get<double>() / 100;
      const bool factor = rule == Rule::AnimalFactor || rule == Rule::TickSpeed;
      EXPECT_GT(value, factor ? 1.0 : 0.0);
      EXPECT_LE(value, rule == Rule::ShareOfNextLevel ? 1.0 : 100.0);
      EXPECT_GT(value, previous);
      previous = value;
    }
  }
  for (const json& row : Table("Consumables")) {
    SCOPED_TRACE("consumable " + row["ID"].dump());
    EXPECT_GT(row["BoostPercentage"].get<double>() / 100, 1);
  }
  for (const json& row : Table("MoleRewards")) {
    SCOPED_TRACE("mole reward " + row["ID"].dump());
    // The eco reward is a factor like a consumable, the visits reward at least one more visit
    // per visit, the capacity reward added to the capacity; the others are not percentages.
    const std::map<int, double> floors{{1, 1.0}, {5, 0.99}, {6, 0.0}};
    const auto floor = floors.find(row["Type"].get<int>());
    if (floor == floors.end()) continue;
    EXPECT_GT(row["RewardValue"].get<double>() / 100, floor->second);
  }
}

// The first level of each booster, each consumable and the mole's eco reward: what a tick is
// multiplied by (or, for the tree, what is added to its factor).
TEST(BoostFactors, TheIntendedFactors) {
  const json boosters = Table("Booster");
  const json consumables = Table("Consumables");
  const json rewards = Table("MoleRewards");
  const auto first = [&](int type) {
    for (const json& row : boosters)
      if (row["Type"] == type) return row["Levels"][0]["Value"].get<double>() / 100;
    return 0.0;
  };
  const auto consumable = [&](int id) {
    for (const json& row : consumables)
      if (row["ID"] == id) return row["BoostPercentage"].get<double>() / 100;
    return 0.0;
  };
  struct Case {
    const char* what;
    double factor, expected;
  };
  const Case cases[] = {
      {"tree booster, added to the factor", first(1), 0.25},
      {"animal-production booster", first(2), 1.25},
      {"visit-tick booster, ticks per second", first(3), 1.5},
      {"instant booster, share of the next level", first(4), 0.1},
      {"insect nectar", consumable(1), 1.5},
      {"bird seeds", consumable(2), 1.5},
      {"berries for foxes and bears", consumable(3), 2},
      {"fertiliser for all", consumable(4), 1.25},
      {"mole eco reward", rewards[0]["RewardValue"].get<double>() / 100, 1.5},
      {"animal booster with nectar", first(2) + consumable(1), 2.75},
  };
  for (const Case& c : cases) EXPECT_DOUBLE_EQ(c.factor, c.expected) << c.what;
}

}  // namespace
