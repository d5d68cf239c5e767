/*
 * Tests GameDataModule from raw JSON to the rows it hands out. Tables go in through the loaders as
 * cached version texts, and title data through the bench's scripted backend. The tests then check
 * the load counter with its two events, the choice of configuration entry, the removal of inactive
 * rows, the refusal of bad rows and the lookups. Errors are checked by the text in the captured
 * log, so a reworded message breaks tests here.
 */
#include <gtest/gtest.h>

#include "backend/formatting/currency_utilities.h"
#include "backend/gamedata/game_data_module.h"
#include "backend/gamedata/game_data_reader.h"
#include "backend/gamedata/tests/game_data_fixture.h"
#include "engine/core/application.h"
#include "foundation/serialization/stash_manager.h"

namespace {

using namespace Orlin::GameData;
using Species = AnimalEnum::AnimalSpecies;
using Sort = ItemEnum::ItemSort;

// Owns a fresh module for each test and records its two events, so that tests can check how often
// they were raised and with which values.
class GameDataModuleTest : public gamedata_test::GameDataBench {
 protected:
  // The base set-up goes first, so the scripted services are in place before a test drives the
  // module.
  void SetUp() override {
    GameDataBench::SetUp();
    module.OnGameDataReady().Add([this](bool ok) { ready.push_back(ok); });
    module.OnLeftDataChanged().Add(
        [this](int left, int total) { progress.emplace_back(left, total); });
  }
  void TearDown() override {
    // The suffix list and the application version are static and outlive the fixture, so they are
    // reset for the next test.
    Orlin::CurrencyUtilities::SetSuffix({});
    engine::Application::SetVersion("");
    GameDataBench::TearDown();
  }

  // An entry of the table cache holding `text` as version 1.
  static std::shared_ptr<ConfigVersionData> Stored(const std::string& text) {
    auto entry = std::make_shared<ConfigVersionData>();
    // The version stored here has to be the one passed to the loader, which is why the helpers
    // below pass 1 as well.
    entry->Set(1, text);
    return entry;
  }
  // Passes no callbacks: tests using this look at the module's rows afterwards.
  void LoadAnimals(const std::string& text) {
    module.GetAnimalData(Stored(text), 1, nullptr, nullptr);
  }
  void LoadItems(const std::string& text) { module.GetItemData(Stored(text), 1, nullptr, nullptr); }

  GameDataModule module;
  // One element for each ready event, holding the success flag it carried.
  std::vector<bool> ready;
  // One (left, total) pair for each change of the load counter.
  std::vector<std::pair<int, int>> progress;
};

// The entries differ in PointsUpdateMaxTicks, 1 for version 1.4.1 and 2 for 1.4.2, so a test can
// tell which one was chosen.
constexpr const char* kConfigs = R"([
  {"Version":{"Major":1,"Minor":4,"Build":1},"SetupData":{"PointsUpdateMaxTicks":1}},
  {"Version":{"Major":1,"Minor":4,"Build":2},"SetupData":{"PointsUpdateMaxTicks":2},
   "JsonVersions":{"AnimalsVersion":3}}])";

// The 19 loads are 5 from title data, 13 table loaders with a common signature, and the
// localisation table. Ready must come with the last of them and not before.
TEST_F(GameDataModuleTest, NineteenLoadsRaiseExactlyOneReady) {
  titleData = {{"advertisement_videos", "[]"},
               {"referral_devkey", "\"key\""},
               {"currency_suffixes", R"(["","k"])"},
               {"dailyOffersRerollItems", R"([{"Name":"reroll_1","Type":1}])"},
               {"android_config_NEW", kConfigs}};
  // Sets the counter to 19 before the first load; this also raises the first progress event, (19,
  // 19).
  module.Initialize(19);
  module.GetAdvertisementVideoData();
  module.GetConfigData([](std::shared_ptr<ConfigData>) {});
  module.GetReferralDevKey([](bool) {});
  module.GetSuffixData([](bool) {});
  module.GetDailyOfersRerollData([](bool) {});
  using Loader =
      void (GameDataModule::*)(const std::shared_ptr<ConfigVersionData>&, int,
                               IGameDataModule::ResultCallback, IGameDataModule::ErrorCallback);
  // GetLocaData is not in this array because its result callback receives the rows, so its type
  // differs.
  const Loader loaders[] = {
      &GameDataModule::GetAnimalData,          &GameDataModule::GetItemData,
      &GameDataModule::GetSocketData,          &GameDataModule::GetTreeData,
      &GameDataModule::GetAchievementData,     &GameDataModule::GetTasksData,
      &GameDataModule::GetDailyLoginBonusData, &GameDataModule::GetConsumablesData,
      &GameDataModule::GetBoosterData,         &GameDataModule::GetMoleRewardsData,
      &GameDataModule::GetFirefliesBonusData,  &GameDataModule::GetMoleData,
      &GameDataModule::GetMythicalData};
  int results = 0;
  for (Loader loader : loaders)
    (module.*loader)(
        Stored("[]"), 1, [&] { ++results; }, nullptr);
  // 5 + 13 = 18 loads are done and one is left, so ready must not have been raised yet.
  EXPECT_EQ(module.LeftDataToLoadAmount(), 1);
  EXPECT_TRUE(ready.empty());
  module.GetLocaData(Stored(R"([{"KEY":"A","EN":"a"}])"), 1,
                     [&](const Rows<LocaData>& rows) { results += static_cast<int>(rows.size()); });
  // 13 table loaders add one each and the localisation callback adds its single row.
  EXPECT_EQ(results, 14);
  EXPECT_EQ(ready, std::vector<bool>{true});
  EXPECT_EQ(progress.front(), std::make_pair(19, 19));
  EXPECT_EQ(progress.back(), std::make_pair(0, 19));
  // One event from Initialize and one for each of the 19 loads.
  EXPECT_EQ(progress.size(), 20u);
  EXPECT_EQ(Orlin::CurrencyUtilities::Suffix(), (std::vector<std::string>{"", "k"}));
  ASSERT_EQ(module.DailyOffersRerollDatas().size(), 1u);
  EXPECT_EQ(module.DailyOffersRerollDatas()[0]->Type, Orlin::Shop::DailyOfferRerollType::Video);
}

// The entry is chosen by the first three numbers of the application version. When none fits, or
// the version does not read as three numbers, the first entry is used and an error is logged.
TEST_F(GameDataModuleTest, AppVersionPicksItsConfigurationEntry) {
  titleData["android_config_NEW"] = kConfigs;
  struct Case {
    const char* appVersion;
    int ticks;  // identifies the entry
    bool error;
  };
  for (const Case c : {Case{"1.4.2", 2, false}, Case{"1.4.2.7", 2, false}, Case{"1.4.1", 1, false},
                       Case{"2.0.0", 1, true}, Case{"1.4.2-beta", 1, true}, Case{"1.4", 1, true}}) {
    // Cleared for each case, so the error count below belongs to this version alone.
    app_.Log().Clear();
    engine::Application::SetVersion(c.appVersion);
    std::shared_ptr<ConfigData> chosen;
    module.GetConfigData([&](std::shared_ptr<ConfigData> config) { chosen = std::move(config); });
    ASSERT_TRUE(chosen) << c.appVersion;
    EXPECT_EQ(chosen->SetupData->PointsUpdateMaxTicks, c.ticks) << c.appVersion;
    EXPECT_EQ(module.Config(), chosen);
    EXPECT_EQ(app_.Log().Count(engine::LogType::Error), c.error ? 1u : 0u) << c.appVersion;
  }
}

// A refused title-data answer must not run the config callback or lower the counter, otherwise
// ready could be raised with data still lacking.
TEST_F(GameDataModuleTest, RefusedTitleDataIsLoggedAndNotCounted) {
  struct Case {
    const char* config;
    const char* error;
  };
  // An empty list, a negative number and a text in place of a number; the message has to name the
  // row and the key path.
  for (const Case c : {Case{"[]", "the list is empty"},
                       Case{R"([{"SetupData":{"PointsUpdateMaxTicks":-1}}])",
                            "row 0, key \"SetupData.PointsUpdateMaxTicks\": -1 is negative"},
                       Case{R"([{"Version":{"Major":"1"}}])", "row 0, key \"Version.Major\""}}) {
    titleData["android_config_NEW"] = c.config;
    module.Initialize(19);
    bool called = false;
    module.GetConfigData([&](std::shared_ptr<ConfigData>) { called = true; });
    EXPECT_FALSE(called) << c.config;
    EXPECT_EQ(module.LeftDataToLoadAmount(), 19);
    EXPECT_TRUE(app_.Log().Contains(engine::LogType::Error, c.error)) << c.config;
    // A refused configuration is not kept, not even in part.
    EXPECT_FALSE(module.Config());
  }

  // Without the key the backend answers successfully but with no value, which takes a different
  // path from a list that is refused.
  titleData.erase("android_config_NEW");
  bool called = false;
  module.GetConfigData([&](std::shared_ptr<ConfigData>) { called = true; });
  EXPECT_FALSE(called);
  EXPECT_TRUE(app_.Log().Contains(engine::LogType::Error, "GetConfigData() -> empty!!!"));

  titleErrors.insert("referral_devkey");
  // Optional, so that a callback that never ran differs from one that ran with false.
  std::optional<bool> result;
  module.GetReferralDevKey([&](bool ok) { result = ok; });
  EXPECT_EQ(result, false);
  EXPECT_TRUE(app_.Log().Contains(engine::LogType::Log, "Got error getting referral dev key:"));
  // Still 19: neither the failed key request nor the refused configurations counted as loads.
  EXPECT_EQ(module.LeftDataToLoadAmount(), 19);
}

// Suffixes are not essential: a missing, empty or unreadable list still counts as a successful
// load, and the built-in suffixes are used.
TEST_F(GameDataModuleTest, MissingOrEmptySuffixesKeepTheBuiltInOnes) {
  for (const char* stored : {"", "[]", "{\"bad\":1}"}) {
    // Puts a different list in force first, so the check below shows that the built-in one was
    // really restored.
    Orlin::CurrencyUtilities::SetSuffix({"", "x"});
    if (*stored)
      titleData["currency_suffixes"] = stored;
    else
      titleData.erase("currency_suffixes");
    // With a total of 1, this single load has to raise ready.
    module.Initialize(1);
    std::optional<bool> result;
    module.GetSuffixData([&](bool ok) { result = ok; });
    EXPECT_EQ(result, true) << stored;
    EXPECT_EQ(Orlin::CurrencyUtilities::Suffix(), Orlin::CurrencyUtilities::BuiltInSuffix());
    EXPECT_EQ(ready.size(), 1u);
    // The module is reused by the next case, which again expects exactly one event.
    ready.clear();
  }
}

// Follows an inactive animal through the tables: species 405 is off, so it leaves the animal list,
// the item groups and their weights, and items left without animals disappear from the sockets.
TEST_F(GameDataModuleTest, InactiveRowsAreDroppedAndTheirWeightShared) {
  LoadAnimals(R"([{"Name":"A_V1","Active":true,"Species":400},
                  {"Name":"B_V1","Active":false,"Species":405},
                  {"Name":"C_V1","Active":true,"Species":100}])");
  ASSERT_EQ(module.Animals().size(), 2u);
  EXPECT_EQ(module.Animals()[0]->Name, "A_V1");
  EXPECT_EQ(module.Animals()[1]->Name, "C_V1");
  EXPECT_FALSE(module.GetSettingsForAnimalSpecies(Species::Wolf_V1));

  // Moss loses one of three animals. Rock and Ivy have only species 405 and lose everything, Daisy
  // loses its first group, and Off is inactive itself.
  LoadItems(R"([
    {"Name":"Moss","Active":true,"Sort":102,"Animals":[{"RequiredItemLevel":1,"Animals":[
       {"Species":400,"Probability":0.5},{"Species":405,"Probability":0.3},
       {"Species":100,"Probability":0.2}]}]},
    {"Name":"Rock","Active":true,"Sort":208,"Animals":[{"Animals":[{"Species":405}]}]},
    {"Name":"Ivy","Active":true,"Sort":502,"Animals":[{"Animals":[{"Species":405}]}]},
    {"Name":"Daisy","Active":true,"Sort":207,"Animals":[
       {"RequiredItemLevel":1,"Animals":[{"Species":405}]},
       {"RequiredItemLevel":2,"Animals":[{"Species":100,"Probability":1}]}]},
    {"Name":"Off","Active":false,"Sort":209}])");
  // Group 1 allows only Rock, group 2 Moss and the inactive Off, and group 3 nothing, so just
  // group 2 can survive, with Moss alone.
  module.SetSockets(GameDataReader("t").ReadList<SocketData>(R"([
    {"Name":"S1","AllowedItems":[{"RequiredTreeLevel":1,"Items":[208]},
                                 {"RequiredTreeLevel":2,"Items":[102,209]},
                                 {"RequiredTreeLevel":3,"Items":[]}]}])"));
  module.UpdateItemData();
  module.UpdateSocketData();

  ASSERT_EQ(module.Items().size(), 2u);  // Rock and Ivy, one after the other, are both gone
  const auto& moss = *module.Items()[0];
  ASSERT_EQ(moss.Animals.at(0).Animals.size(), 2u);
  // The lost 0.3 is split equally between the two that remain, not in proportion: 0.5 + 0.15 =
  // 0.65 and 0.2 + 0.15 = 0.35.
  EXPECT_FLOAT_EQ(moss.Animals[0].Animals[0].Probability, 0.65f);
  EXPECT_FLOAT_EQ(moss.Animals[0].Animals[1].Probability, 0.35f);
  const auto& daisy = *module.Items()[1];
  ASSERT_EQ(daisy.Animals.size(), 1u);
  // The group for level 1 is gone altogether; the remaining one keeps its own required level.
  EXPECT_EQ(daisy.Animals[0].RequiredItemLevel, 2);
  EXPECT_EQ(daisy.GetListAnimals().size(), 1u);

  const auto& groups = module.Sockets()[0]->AllowedItems;
  ASSERT_EQ(groups.size(), 1u);
  EXPECT_EQ(groups[0].Items, std::vector<Sort>{Sort::Moss});

  // A second ready links again without doubling the item's animal list.
  module.UpdateItemData();
  EXPECT_EQ(module.Items()[0]->GetListAnimals().size(), 2u);
}

// Level 2 has no "Active" key and is dropped like level 4, so a missing key means inactive. The
// remaining steps keep their order and their level numbers.
TEST_F(GameDataModuleTest, TreesDropInactiveTreesAndSteps) {
  module.GetTreeData(Stored(R"([
    {"ID":1,"Active":true,"TreeUpdateSteps":[{"Level":1,"Active":true},{"Level":2},
       {"Level":3,"Active":true},{"Level":4,"Active":false},{"Level":5,"Active":true}]},
    {"ID":2,"Active":false}])"),
                     1, nullptr, nullptr);
  ASSERT_EQ(module.Trees().size(), 1u);
  std::vector<int> levels;
  for (const auto& step : module.GetTreeDataById(1)->TreeUpdateSteps) levels.push_back(step.Level);
  EXPECT_EQ(levels, (std::vector<int>{1, 3, 5}));
  EXPECT_FALSE(module.GetTreeDataById(2));
}

// Bad references and values are refused while loading, with table, version, row and key in the
// message, instead of failing when a reward or booster is used.
TEST_F(GameDataModuleTest, RowsThatWouldFailLaterAreRefusedNamingTheRow) {
  // Two reward rows, so only the reward numbers 1 and 2 are valid in the cases below.
  module.GetMoleRewardsData(Stored(R"([{"ID":10},{"ID":20}])"), 1, nullptr, nullptr);
  struct Case {
    std::string mole;
    bool accepted;
    const char* error;
  };
  // The number at the end of a reward id is a row position counted from 1: "eco_1" is the first
  // row, "eco_0" lies before it and "eco_3" lies past the two rows.
  const Case cases[] = {
      {R"([{"Rewards":["eco_1","gold_2"]}])", true, ""},
      {R"([{"Rewards":["eco_1"]},{"Rewards":["eco_0"]}])", false,
       "table Mole version 1, row 1, key \"Rewards[0]\": reward id \"eco_0\""},
      {R"([{"Rewards":["eco_3"]}])", false, "row 0, key \"Rewards[0]\""},
  };
  for (const auto& c : cases) {
    bool done = false;
    module.GetMoleData(
        Stored(c.mole), 1, [&] { done = true; }, nullptr);
    EXPECT_EQ(done, c.accepted) << c.mole;
    if (!c.accepted) {
      EXPECT_TRUE(app_.Log().Contains(engine::LogType::Error, c.error)) << c.mole;
    }
  }
  EXPECT_EQ(module.MoleDatas().size(), 1u);  // the accepted table stays in use
  // "gold_2" is the second reward row, whose ID is 20: the number in the name is a position, not
  // an ID.
  EXPECT_EQ(module.GetMoleRewardByRewardIdName("gold_2")->ID, 20);
  EXPECT_FALSE(module.GetMoleRewardByRewardIdName("gold_3"));
  EXPECT_EQ(module.GetMoleDataByTreeLevel(0), module.MoleDatas()[0]);
  // The only Mole row answers for tree level 0, so level 1 has none and the miss is logged.
  EXPECT_FALSE(module.GetMoleDataByTreeLevel(1));
  EXPECT_TRUE(app_.Log().Contains(engine::LogType::Error, "No Mole row for tree level 1"));

  bool done = false;
  // Row 0 of type 1 may have the value 0. In row 1, of type 3, 200 passes and the 0 at index 1 is
  // refused, which is why the message names row 1.
  module.GetBoosterData(
      Stored(R"([{"ID":1,"Type":1,"Levels":[{"Value":0}]},
                                   {"ID":2,"Type":3,"Levels":[{"Value":200},{"Value":0}]}])"),
      1, [&] { done = true; }, nullptr);
  EXPECT_FALSE(done);
  EXPECT_TRUE(app_.Log().Contains(engine::LogType::Error,
                                  "table Booster version 1, row 1, key \"Levels[1].Value\""));
}

// Species and types can repeat in a table: a lookup for one row gives the first in table order,
// and a lookup by type gives all of them.
TEST_F(GameDataModuleTest, LookupsGiveTheFirstMatchOrNone) {
  LoadAnimals(R"([{"Active":true,"Species":400,"Type":4,"Name":"first"},
                  {"Active":true,"Species":400,"Type":4,"Name":"second"},
                  {"Active":true,"Species":100,"Type":0}])");
  EXPECT_EQ(module.GetSettingsForAnimalSpecies(Species::Fox_V1)->Name, "first");
  EXPECT_EQ(module.GetAllAnimalDataByType(AnimalEnum::AnimalType::Carnivore).size(), 2u);
  // A type without rows gives an empty list, not an error.
  EXPECT_TRUE(module.GetAllAnimalDataByType(AnimalEnum::AnimalType::Bird).empty());
  module.GetConsumablesData(Stored(R"([{"ID":1},{"ID":10}])"), 1, nullptr, nullptr);
  EXPECT_EQ(module.GetConsumableDataById(10)->ID, 10);
  // The table has two rows but no ID 2, so the search goes by ID and not by position.
  EXPECT_FALSE(module.GetConsumableDataById(2));
}

}  // namespace
