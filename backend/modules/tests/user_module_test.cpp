#include <gtest/gtest.h>

#include "backend/modules/player/player_model.h"
#include "backend/modules/tests/modules_fixture.h"
#include "backend/modules/tracking/tracking_module.h"
#include "backend/modules/user/user_module.h"
#include "world/managers/progress_managers.h"
#include "world/player/local_player.h"

namespace Orlin::Backend::Testing {
namespace {

using GameData::AnimalEnum;

class UserModuleTest : public ModulesTest {
 protected:
  ~UserModuleTest() override {
    GameLogic::AnimalManager::Instance().Records().clear();
    GameLogic::ItemManager::Instance().Records().clear();
    GameLogic::TreeManager::Instance().Records().clear();
  }
  std::string ArgumentOf(const std::string& function, const std::string& key) {
    const RecordedCall* call = services_.backend->Last(function);
    return call ? call->detail["argument"][key].get<std::string>() : "<not sent>";
  }
  PlayerModel player_;
  TrackingModule tracking_;
  UserModule user_{player_, tracking_};
};

TEST_F(UserModuleTest, MirrorsSendOnlyWhatCounts) {
  auto animal = [](int species, AnimalEnum::AnimalCaptureStatus status, int level) {
    auto row = std::make_shared<GameData::AnimalData>();
    row->Species = static_cast<AnimalEnum::AnimalSpecies>(species);
    return std::make_shared<GameLogic::AnimalRecord>(GameLogic::AnimalRecord{status, level, row});
  };
  GameLogic::AnimalManager::Instance().Records() = {
      animal(100, AnimalEnum::AnimalCaptureStatus::Captured, 1),
      animal(101, AnimalEnum::AnimalCaptureStatus::Unseen, 3),
      animal(200, AnimalEnum::AnimalCaptureStatus::Seen, 0)};
  auto item = [](int sort, bool bought, int level) {
    auto row = std::make_shared<GameData::ItemData>();
    row->Sort = static_cast<GameData::ItemEnum::ItemSort>(sort);
    return std::make_shared<GameLogic::ItemRecord>(GameLogic::ItemRecord{bought, level, row});
  };
  GameLogic::ItemManager::Instance().Records() = {item(100, false, 2), item(102, true, 1)};
  auto tree = [](const char* name, int level) {
    auto row = std::make_shared<GameData::TreeData>();
    row->Name = name;
    return std::make_shared<GameLogic::TreeRecord>(GameLogic::TreeRecord{level, row});
  };
  GameLogic::TreeManager::Instance().Records() = {tree("Oak", 0)};

  user_.SetAnimalUserData();
  user_.SetItemUserData();
  user_.SetTreeUserData();
  EXPECT_EQ(
      ArgumentOf("UpdateAnimalUserData", "animalData"),
      R"([{"Species":100,"CaptureStatus":2,"Level":1},{"Species":200,"CaptureStatus":1,"Level":0}])");
  EXPECT_EQ(ArgumentOf("UpdateItemUserData", "itemData"), R"([{"Sort":102,"Level":1}])");
  EXPECT_EQ(ArgumentOf("UpdateTreeUserData", "treeData"), "[]");

  GameLogic::TreeManager::Instance().Records().push_back(tree("Birch", 4));
  user_.SetTreeUserData();
  EXPECT_EQ(ArgumentOf("UpdateTreeUserData", "treeData"), R"([{"Name":"Birch","Level":4}])");

  const std::size_t before = services_.backend->calls.size();
  user_.SetAnimalUserData(std::vector<std::shared_ptr<GameData::AnimalData>>{});
  EXPECT_EQ(services_.backend->calls.size(), before);

  app_.Step();
  EXPECT_TRUE(app_.Log().Contains(engine::LogType::Log, "Successfully updated animals user data"));
}

struct UserDataCase {
  const char* name;
  nlohmann::json answer;
  double expected;  // the points controller afterwards (it starts at 7)
  const char* logged;
};

TEST_F(UserModuleTest, UserDataSetsOnlyTheControllerAndRefusesBadAnswers) {
  const UserDataCase cases[] = {
      {"readable", {{"Eco", "1,234"}}, 1234, "Current loaded eco points: 1234"},
      {"no data", nullptr, 7, "No User Data!"},
      {"no Eco", {{"Other", "5"}}, 7, ""},
      {"not a number", {{"Eco", "lots"}}, 7, "\"Eco\" is not a number"},
      {"wrong type", {{"Eco", 12}}, 7, "GetUserData: \"Eco\" is not a text"},
      {"not an object", nlohmann::json::array({1}), 7,
       "GetUserData: the user data is not an object"},
  };
  GameLogic::LocalPlayer::Instance().SetEcoPoints(3);
  for (const auto& c : cases) {
    player_.EcoPoints().SetCurrent(7);
    services_.backend->rawAnswers["GetUserData"] = c.answer;
    app_.Log().Clear();
    user_.GetUserData("player-1");
    app_.Step();
    EXPECT_EQ(player_.EcoPoints().Current(), c.expected) << c.name;
    if (*c.logged) {
      EXPECT_TRUE(app_.Log().Contains(engine::LogType::Log, c.logged) ||
                  app_.Log().Contains(engine::LogType::Error, c.logged) ||
                  app_.Log().Contains(engine::LogType::Warning, c.logged))
          << c.name;
    }
  }
  EXPECT_EQ(GameLogic::LocalPlayer::Instance().EcoPoints(), 3);  // the local balance is untouched
}

TEST_F(UserModuleTest, PointsUploadIsTrackedOnSuccessAndLoggedOnFailure) {
  user_.UpdatePoints(GameLogic::PointsType::Eco, "1,500");
  app_.Step();
  EXPECT_EQ(services_.backend->userData[services_.backend->loggedInPlayer]["Eco"], "1,500");
  ASSERT_EQ(services_.analytics->Count("points"), 1u);
  const std::vector<AnalyticsParameter> expected{{"Type", std::string("Eco")},
                                                 {"Current", std::string("1,500")}};
  EXPECT_EQ(services_.analytics->events.back().second, expected);

  services_.backend->failures["UpdateUserData"] = {1, "Timeout", "timed out", "the report"};
  user_.UpdatePoints(GameLogic::PointsType::Eco, "1,600");
  app_.Step();
  EXPECT_EQ(services_.analytics->Count("points"), 1u);
  EXPECT_TRUE(app_.Log().Contains(engine::LogType::Error, "Got error setting points data"));
  EXPECT_TRUE(app_.Log().Contains(engine::LogType::Error, "the report"));
}

TEST_F(UserModuleTest, PushSwitchFollowsTheBackendAndCountsAsOnWhenUnknown) {
  services_.backend->functions["GetPushNotificationsEnabled"] = [](const FunctionCall&) {
    return FunctionResult{false, std::nullopt};
  };
  user_.GetPushNotificationsEnabled();
  app_.Step();
  EXPECT_FALSE(user_.PushNotificationsEnabled());

  user_.SetPushNotificationsEnabled(true);
  app_.Step();
  EXPECT_TRUE(user_.PushNotificationsEnabled());

  // A refused or failed set leaves the switch alone.
  services_.backend->functions["SetPushNotificationsEnabled"] = [](const FunctionCall&) {
    return FunctionResult{nullptr, std::string("refused")};
  };
  user_.SetPushNotificationsEnabled(false);
  app_.Step();
  EXPECT_TRUE(user_.PushNotificationsEnabled());

  // An unreadable or failed get turns it on.
  services_.backend->functions["GetPushNotificationsEnabled"] = [](const FunctionCall&) {
    return FunctionResult{"yes", std::nullopt};
  };
  services_.backend->functions.erase("SetPushNotificationsEnabled");
  user_.SetPushNotificationsEnabled(false);
  app_.Step();
  ASSERT_FALSE(user_.PushNotificationsEnabled());
  user_.GetPushNotificationsEnabled();
  app_.Step();
  EXPECT_TRUE(user_.PushNotificationsEnabled());
  EXPECT_TRUE(app_.Log().Contains(engine::LogType::Log, "GetPushNotificationsEnabled"));
}

TEST_F(UserModuleTest, InventoryListenersSeeTheOldAmountThenHardCurrencyIsSet) {
  services_.backend->inventory.inventory = {{"consumable_1", "inst-1", 3}};
  services_.backend->inventory.virtualCurrency["HC"] = 40;
  double seen = -1;
  user_.OnInventoryChanged().Add([&] { seen = player_.HardCurrency().Current(); });
  user_.GetInventory();
  app_.Step();
  EXPECT_EQ(seen, 0);
  EXPECT_EQ(player_.HardCurrency().Current(), 40);
  EXPECT_EQ(player_.HardCurrency().Type(), CurrencyType::HardCurrency);
  ASSERT_EQ(user_.Inventory().size(), 1u);
  EXPECT_EQ(user_.Inventory()[0].remainingUses, 3);

  services_.backend->inventory.virtualCurrency.clear();
  user_.GetInventory();
  app_.Step();
  EXPECT_EQ(player_.HardCurrency().Current(), 40);

  services_.backend->failures["GetUserInventory"] = {1, "Down", "down", "inventory report"};
  user_.GetInventory();
  app_.Step();
  EXPECT_EQ(user_.Inventory().size(), 1u);
  EXPECT_TRUE(app_.Log().Contains(engine::LogType::Log, "Got error getting inventory"));
}

TEST_F(UserModuleTest, ClaimsCarryTheirArgumentsAndHandTheOutcomeOn) {
  services_.backend->functions["ClaimReward"] = [](const FunctionCall&) {
    return FunctionResult{{{"error", "already claimed"}}, std::nullopt};
  };
  nlohmann::json outcome;
  user_.ClaimAchievementReward(
      4, 2, [&](const FunctionResult& r) { outcome = r.result; }, nullptr);
  user_.DailyLoginClaimWithDay(6);
  app_.Step();
  EXPECT_EQ(outcome["error"], "already claimed");
  const RecordedCall* claim = services_.backend->Last("ClaimReward");
  ASSERT_NE(claim, nullptr);
  EXPECT_EQ(claim->detail["argument"], nlohmann::json({{"achievementId", 4}, {"level", 2}}));
  EXPECT_TRUE(claim->detail["latest"].get<bool>());
  EXPECT_TRUE(claim->detail["event"].get<bool>());
  EXPECT_EQ(services_.backend->Last("SetLastDailyLoginWithDay")->detail["argument"],
            nlohmann::json({{"day", 6}}));

  services_.backend->failures["SetLastDailyLogin"] = {5, "InvalidRequest", "bad", "bad report"};
  user_.DailyLoginClaim();
  app_.Step();
  EXPECT_TRUE(app_.Log().Contains(engine::LogType::Error, "something went wrong: InvalidRequest"));
}

TEST_F(UserModuleTest, ANewAccountStartsWithZeroEco) {
  services_.backend->loggedInPlayer = "player-1";
  user_.SetUserData();
  app_.Step();
  EXPECT_EQ(services_.backend->userData["player-1"], nlohmann::json({{"Eco", "0"}}));
}

}  // namespace
}  // namespace Orlin::Backend::Testing
