/*
 * Tests the game-data rows without a backend: how GameDataReader turns JSON into rows, and what
 * the rows work out from their fields. Most cases read a short JSON list or fill a row by hand and
 * then compare results. Some switch the current culture, which is shared by the whole process, and
 * set it back to en-US themselves. Only the socket test needs a GameDataModule, as the table its
 * step searches.
 */
#include <gtest/gtest.h>

#include "backend/gamedata/animal_data.h"
#include "backend/gamedata/booster_data.h"
#include "backend/gamedata/config_data.h"
#include "backend/gamedata/game_data_module.h"
#include "backend/gamedata/game_data_reader.h"
#include "backend/gamedata/item_data.h"
#include "backend/gamedata/mythical_data.h"
#include "backend/gamedata/row_names.h"
#include "backend/gamedata/tree_data.h"
#include "engine/runtime/culture.h"

namespace {

using namespace Orlin::GameData;

// Wraps one object in a list, since the reader accepts only lists; at(0) throws if no row comes
// back.
std::shared_ptr<AnimalData> OneAnimal(const std::string& json) {
  auto rows = GameDataReader("table Animals version 1").ReadList<AnimalData>("[" + json + "]");
  return rows.at(0);
}

// Keys are matched exactly, and a key that is not found leaves the default: with "name" and
// "species" in lower case, both fields keep their initial values.
TEST(GameDataReader, BindsByExactKeyAndKeepsDefaults) {
  struct Case {
    const char* json;
    AnimalEnum::AnimalSpecies species;
    AnimalEnum::AnimalType type;
    std::string name;
  };
  using S = AnimalEnum::AnimalSpecies;
  using T = AnimalEnum::AnimalType;
  const Case cases[] = {
      // An unknown key is ignored.
      {R"({"Name":"Fox_V1","Species":400,"Unknown":[1,2]})", S::Fox_V1, T::Insect, "Fox_V1"},
      // A missing key keeps the constructor value; keys differ by case.
      {R"({"name":"Fox_V1","species":400})", S::None, T::Insect, ""},
      // Enumerations are numbers: 7 is the animal type None, values without a member are kept.
      {R"({"Type":7,"Species":605})", S::Lizard_V1, T::None, ""},
      {R"({"Type":3,"Species":126})", static_cast<S>(126), T::Herbivore, ""},
  };
  for (const auto& c : cases) {
    auto row = OneAnimal(c.json);
    EXPECT_EQ(row->Species, c.species) << c.json;
    EXPECT_EQ(row->Type, c.type) << c.json;
    EXPECT_EQ(row->Name, c.name) << c.json;
  }
  // Negative numbers work for enumerations too: -1 is the item type None.
  auto item = GameDataReader("t").ReadList<ItemData>(R"([{"Type":-1,"Sort":603}])").at(0);
  EXPECT_EQ(item->Type, ItemEnum::ItemType::None);
  EXPECT_EQ(item->Sort, ItemEnum::ItemSort::BigNest);
}

// Turkish writes decimals with a comma, so a parser that followed the culture could misread 1.5.
TEST(GameDataReader, NestedListsAndNumbersReadTheSameInEveryCulture) {
  engine::CultureInfo::SetCurrentCulture("tr-TR");
  auto row = OneAnimal(
      R"({"EcoPointsData":[{"RequiredVisits":3,"EcoPointsPerSecond":1.5},{"VisitDuration":2.25}]})");
  // Reset before the checks, because a failing ASSERT leaves the test at once and would hand the
  // Turkish culture to later tests.
  engine::CultureInfo::SetCurrentCulture("en-US");
  ASSERT_EQ(row->EcoPointsData.size(), 2u);
  EXPECT_EQ(row->EcoPointsData[0].RequiredVisits, 3);
  EXPECT_EQ(row->EcoPointsData[0].EcoPointsPerSecond, 1.5);
  // A key missing from a nested object keeps its default as well.
  EXPECT_EQ(row->EcoPointsData[0].UpgradeCosts, 0);
  EXPECT_EQ(row->EcoPointsData[1].VisitDuration, 2.25f);
  // Two entries give level 1, as the first entry stands for level 0.
  EXPECT_EQ(row->MaxAnimalLevel(), 1);
}

// The messages must lead to the exact place in a table: its name and version, then the row from 0,
// then the key path with list indexes.
TEST(GameDataReader, RefusesBadInputNamingTableRowAndKey) {
  // Deep enough to exhaust the stack of a recursive parser without a limit. The string has to
  // outlive the cases, which hold only a pointer to it.
  const std::string deep = std::string(50000, '[') + std::string(50000, ']');
  struct Case {
    const char* json;
    const char* expected;
  };
  const Case cases[] = {
      {R"([{"Name":"A"},{"Name":"B","EcoPointsData":[{},{"UpgradeCosts":"12"}]}])",
       "table Animals version 4, row 1, key \"EcoPointsData[1].UpgradeCosts\": expected a number"},
      {R"([{"Species":1.5}])", "row 0, key \"Species\": expected a whole number"},
      {R"([{"Active":1}])", "row 0, key \"Active\": expected true or false"},
      {R"([{"Species":99999999999}])", "row 0, key \"Species\": number out of range"},
      {R"([{"Name":"A"}, 3])", "row 1: expected an object"},
      {R"({"Name":"A"})", "expected a JSON list of rows"},
      {R"([{"Name":"A"})", "table Animals version 4: damaged JSON"},
      {deep.c_str(), "table Animals version 4: JSON nested deeper than 64 levels"},
  };
  for (const auto& c : cases) {
    try {
      GameDataReader("table Animals version 4").ReadList<AnimalData>(c.json);
      // Reached only when the bad input was read without an exception.
      ADD_FAILURE() << "accepted " << c.json;
    } catch (const GameDataError& e) {
      // Looks for a part of the message, so a case can leave out the table prefix.
      EXPECT_NE(std::string(e.what()).find(c.expected), std::string::npos)
          << e.what() << " for " << c.json;
    }
  }
}

// Covers the names built from a row's name, with the culture switched to Turkish at the points
// where casing could go wrong.
TEST(RowNames, CleanNameVersionAndArtPaths) {
  engine::CultureInfo::SetCurrentCulture("tr-TR");
  AnimalData fox;
  fox.Name = "Fox_V1";
  MythicalData unicorn;
  unicorn.Name = "UNICORN_V2";
  AnimalData plain;
  plain.Name = "Fox";
  AnimalData leading;
  leading.Name = "_V1";
  engine::CultureInfo::SetCurrentCulture("en-US");

  EXPECT_EQ(fox.CleanName(), "Fox");
  EXPECT_EQ(fox.Version(), "V1");
  EXPECT_EQ(fox.IconId(), "Icon_Fox_V1");
  EXPECT_EQ(fox.IconBundle(), "AssetBundles/foxanimalsprites");
  EXPECT_EQ(fox.DarkIconBundle(), "AssetBundles/foxdarkanimalsprites");
  EXPECT_EQ(plain.CleanName(), "Fox");
  EXPECT_EQ(plain.Version(), "");
  // A name starting with "_" has no base, so its "V1" does not count as a variant.
  EXPECT_EQ(leading.Version(), "");
  engine::CultureInfo::SetCurrentCulture("tr-TR");
  EXPECT_EQ(unicorn.IconBundle(), "AssetBundles/unicornmythicalsprites");
  EXPECT_EQ(UpperName("unicorn"), "UNICORN");
  engine::CultureInfo::SetCurrentCulture("en-US");
  // Icon ids keep the name's case and its variant; only bundle paths are lowered and use the base
  // alone.
  EXPECT_EQ(unicorn.DaySevenIconId(), "UNICORN_V2_Icon");

  ItemData item;
  // The bundle name is the enumeration member's name in lower case, so renaming a member changes
  // the path.
  item.Type = ItemEnum::ItemType::Treetop;
  EXPECT_EQ(item.ArchetypeBundle(), "AssetBundles/treetopitems");
  item.Type = ItemEnum::ItemType::StemHole;
  EXPECT_EQ(item.ArchetypeBundle(), "AssetBundles/stemholeitems");
}

// Covers long, short and named colours. 0x80 is 128, hence the alpha of 128 / 255; "#12" has a
// wrong length and "#GG0000" wrong digits, so both give white.
TEST(RowNames, HtmlColours) {
  EXPECT_EQ(ParseHtmlColor("#FF0000"), glm::vec4(1, 0, 0, 1));
  EXPECT_EQ(ParseHtmlColor("#00ff0080"), glm::vec4(0, 1, 0, 128.f / 255.f));
  EXPECT_EQ(ParseHtmlColor("#00F"), glm::vec4(0, 0, 1, 1));
  EXPECT_EQ(ParseHtmlColor("black"), glm::vec4(0, 0, 0, 1));
  EXPECT_EQ(ParseHtmlColor("#12"), glm::vec4(1, 1, 1, 1));
  EXPECT_EQ(ParseHtmlColor("#GG0000"), glm::vec4(1, 1, 1, 1));
}

// Items and animals count their first entry as level 0, so 4 entries give 3 and 3 give 2. Boosters
// and achievements count from 1, so 5 entries give 5 and 3 give 3.
TEST(RowLevels, MaxLevelsCountAsTheirTablesSay) {
  ItemData item;
  item.Levels.resize(4);
  EXPECT_EQ(item.MaxLevel(), 3);
  BoosterData booster;
  booster.Levels.resize(5);
  EXPECT_EQ(booster.MaxLevel(), 5);
  AchievementData achievement;
  achievement.Levels.resize(3);
  EXPECT_EQ(achievement.MaxLevel(), 3);
  AnimalData animal;
  animal.EcoPointsData.resize(3);
  EXPECT_EQ(animal.MaxAnimalLevel(), 2);
}

TEST(ProgressionRows, RewardsByLevelTierAndTreeLevel) {
  auto achievement =
      GameDataReader("t")
          .ReadList<AchievementData>(
              R"([{"Levels":[{"Level":1,"RewardTier":2},{"Level":2,"RewardTier":3}]}])")
          .at(0);
  // Stands in for the price catalogue and knows only tier 3, so a tier without a bundle can be
  // tested.
  const auto catalog = [](const std::string& itemId) -> std::optional<std::uint32_t> {
    if (itemId == "reward_tier_3") return 25;
    return std::nullopt;
  };
  // Level 2 has reward tier 3, which is looked up as "reward_tier_3" and gives 25.
  EXPECT_EQ(achievement->GetRewardByLevel(2, catalog), 25);
  EXPECT_EQ(achievement->GetRewardByLevel(1, catalog), 0);  // no tier-2 bundle
  // The achievement has no level 5, which gives 0 like a missing bundle.
  EXPECT_EQ(achievement->GetRewardByLevel(5, catalog), 0);

  FirefliesBonusData fireflies;
  for (double bonus : {10.0, 20.0, 30.0, 40.0, 50.0})
    fireflies.BonusForTreeLevel.push_back({bonus});
  // Tree levels count from 1 and are held within the table: 0 reads the first entry like 1 does,
  // and 9 reads the last of the five.
  for (const auto& [level, bonus] :
       std::vector<std::pair<int, double>>{{0, 10}, {1, 10}, {2, 20}, {9, 50}})
    EXPECT_EQ(fireflies.GetBonusForTreeLevel(level), bonus) << level;
  // An empty table has no entry to fall back on and gives 0.
  EXPECT_EQ(FirefliesBonusData{}.GetBonusForTreeLevel(3), 0);
}

// The step in force is the last one whose level is not above the tree's, and the next step is the
// first one above it.
TEST(TreeSteps, StepInForceAndNext) {
  TreeData tree;
  for (int level : {1, 2, 3}) {
    UpdateSteps step;
    step.Level = level;
    tree.TreeUpdateSteps.push_back(step);
  }
  struct Case {
    int treeLevel;
    int inForce;
    int next;  // 0: none
  };
  // At tree level 0 no step is reached yet, so the first is both in force and next. From level 3
  // on there is no next step.
  for (const Case c : {Case{0, 1, 1}, Case{1, 1, 2}, Case{2, 2, 3}, Case{3, 3, 0}, Case{9, 3, 0}}) {
    EXPECT_EQ(tree.GetStepInForce(c.treeLevel)->Level, c.inForce) << c.treeLevel;
    const auto* next = tree.GetNextStep(c.treeLevel);
    EXPECT_EQ(next ? next->Level : 0, c.next) << c.treeLevel;
  }
}

// The name is compared with its case, so "branch" finds nothing.
TEST(TreeSteps, GetSocketByNameOrNone) {
  GameDataModule module;
  auto socket = std::make_shared<SocketData>();
  socket->Name = "Branch";
  auto empty = std::make_shared<SocketData>();
  empty->Name = "Empty";
  module.SetSockets({socket, empty});
  UpdateSteps step;
  step.SocketName = "Branch";
  EXPECT_EQ(step.GetSocket(module), socket);
  step.SocketName = "branch";
  EXPECT_EQ(step.GetSocket(module), nullptr);
  // A socket of this name is in the table, yet the result is null: "Empty" is a reserved name
  // meaning no socket.
  step.SocketName = "Empty";
  EXPECT_EQ(step.GetSocket(module), nullptr);
}

// The group in force is the one with the highest required level not above the item's: level 2
// still uses group 1, level 7 uses group 3, and level 0 has none.
TEST(ItemGroups, GroupInForceAndDistinctAnimals) {
  auto item = GameDataReader("t")
                  .ReadList<ItemData>(R"([{"Animals":[
        {"RequiredItemLevel":1,"Animals":[{"Species":400},{"Species":100}]},
        {"RequiredItemLevel":3,"Animals":[{"Species":405},{"Species":400}]}]}])")
                  .at(0);
  EXPECT_EQ(item->GetAnimalGroupForLevel(0), nullptr);
  EXPECT_EQ(item->GetAnimalGroupForLevel(2)->RequiredItemLevel, 1);
  EXPECT_EQ(item->GetAnimalGroupForLevel(7)->RequiredItemLevel, 3);

  // Makes a new row on each call, so equal species cannot be recognised by comparing pointers.
  auto lookup = [](AnimalEnum::AnimalSpecies species) {
    auto row = std::make_shared<AnimalData>();
    row->Species = species;
    return row;
  };
  item->CreateListAnimals(lookup);
  item->CreateListAnimals(lookup);  // a rebuild does not double the list
  // Four entries with species 400 twice give three animals, in the order of their first
  // appearance.
  ASSERT_EQ(item->GetListAnimals().size(), 3u);
  EXPECT_EQ(item->GetListAnimals()[0]->Species, AnimalEnum::AnimalSpecies::Fox_V1);
  EXPECT_EQ(item->GetListAnimals()[1]->Species, AnimalEnum::AnimalSpecies::Butterfly_V1);
  EXPECT_EQ(item->GetListAnimals()[2]->Species, AnimalEnum::AnimalSpecies::Wolf_V1);
}

// The index is the number after the last "_" minus one, so "mole_reward_3" gives 2. Zero,
// negative, missing and non-numeric endings give none.
TEST(MoleRows, RewardIdsAndRandomPicks) {
  struct Case {
    const char* id;
    std::optional<int> index;
  };
  for (const Case c :
       {Case{"mole_reward_3", 2}, Case{"x_1", 0}, Case{"x_0", std::nullopt},
        Case{"x_", std::nullopt}, Case{"x_a", std::nullopt}, Case{"x_-2", std::nullopt}}) {
    EXPECT_EQ(MoleRewardRowIndex(c.id), c.index) << c.id;
  }
  MoleData mole;
  mole.Rewards = {"a_1", "b_2"};
  // With just two rewards there is nothing to choose, and both come back in their stored order.
  EXPECT_EQ(mole.GetRandomRewardIds(), mole.Rewards);
  mole.Rewards = {"a_1", "b_2", "c_3", "d_4", "e_5"};
  // The picks are random, so they are repeated to make a double pick likely to show up.
  for (int i = 0; i < 20; ++i) {
    auto picked = mole.GetRandomRewardIds();
    ASSERT_EQ(picked.size(), 2u);
    EXPECT_NE(picked[0], picked[1]);
  }
}

// "CONSUMABLE_1" is also the beginning of "CONSUMABLE_10" and "CONSUMABLE_11", so comparing only
// the start would match the wrong items.
TEST(ConsumableRows, InventoryItemMatchesTheWholeId) {
  ConsumableData one;
  one.ID = 1;
  EXPECT_TRUE(one.IsInventoryItem("CONSUMABLE_1"));
  EXPECT_FALSE(one.IsInventoryItem("CONSUMABLE_10"));
  EXPECT_FALSE(one.IsInventoryItem("CONSUMABLE_11"));
}

// Sub-objects absent from the JSON still exist with zero values, so code can read through these
// pointers without checking for null.
TEST(ConfigRows, MissingSubObjectsReadAsZeros) {
  auto entry = GameDataReader("t").ReadList<ConfigData>(R"([{"Version":{"Major":1}}])").at(0);
  EXPECT_EQ(entry->Version->Major, 1);
  ASSERT_TRUE(entry->JsonVersions);
  ASSERT_TRUE(entry->SetupData);
  EXPECT_EQ(entry->SetupData->PointsUpdateMaxTicks, 0);
}

}  // namespace
