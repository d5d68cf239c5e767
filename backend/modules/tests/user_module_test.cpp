/*
 * Drives the user module against a scripted backend: mirroring game progress, loading and
 * uploading points, the push switch, the inventory and reward claims. Each test makes a call,
 * steps the app so that the answer arrives, then checks the player model, the log or the arguments
 * sent. Failures are scripted per call name, with server functions named as "ExecuteFunction/"
 * plus the function.
 */
#include <gtest/gtest.h>

#include "backend/hub/tests/backend_test.h"
#include "backend/modules/player/player_model.h"
#include "backend/modules/tracking/tracking_module.h"
#include "backend/modules/user/user_module.h"
#include "world/managers/progress_managers.h"
#include "world/player/local_player.h"

namespace Orlin::Backend::Testing {
namespace {

using GameData::AnimalEnum;

class UserModuleTest : public BackendTest {
 protected:
  UserModuleTest() { player_id_ = LogIn(); }
  ~UserModuleTest() override {
    // The managers are singletons that outlive the fixture, so records left here would show up in
    // the next test's mirrors.
    GameLogic::AnimalManager::Instance().AnimalRDB()->Clear();
    GameLogic::ItemManager::Instance().ItemRDB()->Clear();
    GameLogic::TreeManager::Instance().TreeRDB()->Clear();
  }
  // The text sent under `key` by the last call of the server function.
  std::string Sent(const std::string& function, const std::string& key) const {
    const nlohmann::json args = services_.backend->LastArgs("ExecuteFunction/" + function);
    // The marker keeps "never called" apart from a call that sent an empty list, which reads "[]".
    return args.is_null() ? "<not sent>" : args["args"][key].get<std::string>();
  }
  std::string player_id_;
  // The player and tracking modules come before the user module, which is constructed with
  // references to both and is destroyed first.
  PlayerModel player_;
  TrackingModule tracking_;
  UserModule user_{player_, tracking_};
};

TEST_F(UserModuleTest, MirrorsSendOnlyWhatCounts) {
  auto animal = [](int species, AnimalEnum::AnimalCaptureStatus status, int level) {
    auto row = std::make_shared<GameData::AnimalData>();
    row->Species = static_cast<AnimalEnum::AnimalSpecies>(species);
    auto record = std::make_shared<GameLogic::AnimalRecord>(row);
    record->SetCaptureStatus(status);
    record->SetAnimalLevel(level);
    GameLogic::AnimalManager::Instance().AnimalRDB()->Add(record);
  };
  animal(100, AnimalEnum::AnimalCaptureStatus::Captured, 1);
  // Unseen animals are left out even with a level: this one has level 3 and is not sent.
  animal(101, AnimalEnum::AnimalCaptureStatus::Unseen, 3);
  // Seen is enough to be sent, even at level 0.
  animal(200, AnimalEnum::AnimalCaptureStatus::Seen, 0);
  auto item = [](int sort, bool bought, int level) {
    auto row = std::make_shared<GameData::ItemData>();
    row->Sort = static_cast<GameData::ItemEnum::ItemSort>(sort);
    auto record = std::make_shared<GameLogic::ItemRecord>(row);
    record->SetIsBought(bought);
    record->SetItemLevel(level);
    GameLogic::ItemManager::Instance().ItemRDB()->Add(record);
  };
  // Not bought, so it is left out in spite of its level 2.
  item(100, false, 2);
  item(102, true, 1);
  auto tree = [](const char* name, int level) {
    auto row = std::make_shared<GameData::TreeData>();
    row->Name = name;
    auto record = std::make_shared<GameLogic::TreeRecord>(row);
    record->SetTreeLevel(level);
    return record;
  };
  // Level 0 does not count for a tree. The mirror is still sent, as an empty list.
  GameLogic::TreeManager::Instance().TreeRDB()->Add(tree("Oak", 0));

  user_.SetAnimalUserData();
  user_.SetItemUserData();
  user_.SetTreeUserData();
  EXPECT_EQ(
      Sent("UpdateAnimalUserData", "animalData"),
      R"([{"Species":100,"CaptureStatus":2,"Level":1},{"Species":200,"CaptureStatus":1,"Level":0}])");
  EXPECT_EQ(Sent("UpdateItemUserData", "itemData"), R"([{"Sort":102,"Level":1}])");
  EXPECT_EQ(Sent("UpdateTreeUserData", "treeData"), "[]");
  EXPECT_TRUE(
      services_.backend->LastArgs("ExecuteFunction/UpdateTreeUserData")["generatePlayerEvent"]
          .get<bool>());

  // Oak is still in the database, so this shows that one list can hold both kinds and only Birch
  // at level 4 is sent.
  GameLogic::TreeManager::Instance().TreeRDB()->Add(tree("Birch", 4));
  user_.SetTreeUserData();
  EXPECT_EQ(Sent("UpdateTreeUserData", "treeData"), R"([{"Name":"Birch","Level":4}])");

  const std::size_t before = services_.backend->Local().Calls().size();
  // An empty list passed in explicitly makes no backend call at all, unlike the tree mirror above
  // that found nothing to send.
  user_.SetAnimalUserData(std::vector<std::shared_ptr<GameData::AnimalData>>{});
  EXPECT_EQ(services_.backend->Local().Calls().size(), before);

  app_.Step(2);
  EXPECT_TRUE(app_.Log().Contains(engine::LogType::Log, "Successfully updated animals user data"));
}

struct UserDataCase {
  const char* name;
  // User data written to the backend before the load; when empty, nothing is written.
  std::map<std::string, std::string> stored;
  double expected;  // the points controller afterwards (it starts at 7)
  const char* logged;
};

TEST_F(UserModuleTest, UserDataSetsOnlyTheController) {
  // The order counts: all cases share one backend account, so the case without data has to run
  // before any that stores something.
  const UserDataCase cases[] = {
      {"no data", {}, 7, "No User Data!"},
      {"readable", {{"Eco", "1,234"}}, 1234, "Current loaded eco points: 1234"},
      {"not a number", {{"Eco", "lots"}}, 7, "\"Eco\" is not a number"},
  };
  // Differs from the controller's 7 and from the stored amounts, so a load that wrote to the local
  // player would show.
  GameLogic::LocalPlayer::Instance().SetEcoPoints(3);
  for (const auto& c : cases) {
    if (!c.stored.empty()) {
      services_.backend->UpdateUserData(c.stored, nullptr, nullptr);
      app_.Step();
    }
    // Puts back the starting amount the earlier case may have changed, so that 7 afterwards means
    // the load left it alone.
    player_.EcoPoints().SetCurrent(7);
    app_.Log().Clear();
    user_.GetUserData(player_id_);
    app_.Step();
    EXPECT_EQ(player_.EcoPoints().Current(), c.expected) << c.name;
    bool logged = false;
    for (const auto& e : app_.Log().Entries())
      logged = logged || e.message.find(c.logged) != std::string::npos;
    EXPECT_TRUE(logged) << c.name;
  }
  // Loading raises no local change, so the two balances may differ after it.
  EXPECT_EQ(GameLogic::LocalPlayer::Instance().EcoPoints(), 3);  // the local balance is untouched

  services_.backend->Fail("GetUserData");
  user_.GetUserData(player_id_);
  app_.Step();
  // A failed load is logged at Log level, not as an error, unlike the failed upload in the next
  // test.
  EXPECT_TRUE(app_.Log().Contains(engine::LogType::Log, "Got error retrieving user data:"));
}

TEST_F(UserModuleTest, PointsUploadIsTrackedOnSuccessAndLoggedOnFailure) {
  user_.UpdatePoints(GameLogic::PointsType::Eco, "1,500");
  app_.Step();
  // The text is stored exactly as given, separator included.
  EXPECT_EQ(StoredUserData()["Eco"], "1,500");
  ASSERT_EQ(services_.EventCount("points"), 1u);
  EXPECT_EQ(Describe(services_.analytics->Events().back().parameters),
            (std::vector<std::string>{"Type=Eco", "Current=1,500"}));

  services_.backend->Fail("UpdateUserData");
  user_.UpdatePoints(GameLogic::PointsType::Eco, "1,600");
  app_.Step();
  // Still the one event from the first upload: the failed one was logged but not tracked.
  EXPECT_EQ(services_.EventCount("points"), 1u);
  EXPECT_TRUE(app_.Log().Contains(engine::LogType::Error, "Got error setting points data"));
  EXPECT_TRUE(app_.Log().Contains(engine::LogType::Error, "scripted failure of UpdateUserData"));
}

TEST_F(UserModuleTest, PushSwitchFollowsTheBackendAndCountsAsOnWhenUnknown) {
  user_.SetPushNotificationsEnabled(false);
  app_.Step();
  // Reads the value back from the backend, so this checks that the set was stored there and not
  // only in the module.
  user_.GetPushNotificationsEnabled();
  app_.Step();
  EXPECT_FALSE(user_.PushNotificationsEnabled());

  user_.SetPushNotificationsEnabled(true);
  app_.Step();
  EXPECT_TRUE(user_.PushNotificationsEnabled());

  // A failed or refused set leaves the switch alone.
  services_.backend->Fail("ExecuteFunction/SetPushNotificationsEnabled", 2, 1);
  user_.SetPushNotificationsEnabled(false);
  app_.Step();
  EXPECT_TRUE(user_.PushNotificationsEnabled());
  // Here the call succeeds but the server function reports a script error, which must count as a
  // refusal just like a failed call.
  services_.backend->functionAnswers["SetPushNotificationsEnabled"] = {
      "SetPushNotificationsEnabled", std::nullopt,
      services::ScriptError{"JavascriptException", "no"}};
  user_.SetPushNotificationsEnabled(false);
  app_.Step();
  EXPECT_TRUE(user_.PushNotificationsEnabled());

  // A failed or unreadable get turns it on.
  services_.backend->functionAnswers.clear();
  // Scripted answers stay in place until removed; the refusal left here would keep the reset below
  // from switching off.
  const auto reset = [&] {
    user_.SetPushNotificationsEnabled(false);
    app_.Step();
    // ASSERT leaves only this lambda, not the test, so a failed reset is reported but the lines
    // after the call still run.
    ASSERT_FALSE(user_.PushNotificationsEnabled());
  };
  reset();
  services_.backend->Fail("ExecuteFunction/GetPushNotificationsEnabled", 2, 1);
  user_.GetPushNotificationsEnabled();
  app_.Step();
  EXPECT_TRUE(user_.PushNotificationsEnabled());

  reset();
  // A string where a bool is expected: the call succeeds, the answer cannot be read, and the
  // switch falls back to on.
  services_.backend->functionAnswers["GetPushNotificationsEnabled"] = {
      "GetPushNotificationsEnabled", nlohmann::json("yes"), std::nullopt};
  user_.GetPushNotificationsEnabled();
  app_.Step();
  EXPECT_TRUE(user_.PushNotificationsEnabled());
  EXPECT_TRUE(app_.Log().Contains(engine::LogType::Log,
                                  "GetPushNotificationsEnabled: the result is not a bool"));
}

TEST_F(UserModuleTest, InventoryListenersSeeTheOldAmountThenHardCurrencyIsSet) {
  double seen = -1;
  // The listener runs before the new balance is stored, so it sees 0 and not 40. A listener that
  // needs the new amount must use the currency's own OnChange.
  user_.OnInventoryChanged().Add([&] { seen = player_.HardCurrency().Current(); });
  user_.GetInventory();
  app_.Step();
  EXPECT_EQ(seen, 0);
  EXPECT_EQ(player_.HardCurrency().Current(), 40);  // the fixture's starting balance
  // A new currency model has the type EcoPoints, so this shows that loading the inventory also
  // sets the type.
  EXPECT_EQ(player_.HardCurrency().Type(), CurrencyType::HardCurrency);

  services_.backend->Fail("GetInventory");
  user_.GetInventory();
  app_.Step();
  // A failed load keeps the last known balance instead of clearing it.
  EXPECT_EQ(player_.HardCurrency().Current(), 40);
  EXPECT_TRUE(app_.Log().Contains(engine::LogType::Log, "Got error getting inventory"));
}

TEST_F(UserModuleTest, ClaimsCarryTheirArgumentsAndHandTheOutcomeOn) {
  std::optional<FunctionResult> outcome;
  user_.ClaimAchievementReward(
      4, 2, [&](const FunctionResult& r) { outcome = r; }, [&](const BackendError&) {});
  user_.DailyLoginClaimWithDay(6);
  app_.Step();
  EXPECT_TRUE(outcome.has_value());
  const nlohmann::json claim = services_.backend->LastArgs("ExecuteFunction/ClaimReward");
  EXPECT_EQ(claim["args"], nlohmann::json({{"achievementId", 4}, {"level", 2}}));
  // This claim asks for the latest server revision, which Function leaves off by default.
  EXPECT_TRUE(claim["latestRevision"].get<bool>());
  EXPECT_EQ(services_.backend->LastArgs("ExecuteFunction/SetLastDailyLoginWithDay")["args"],
            nlohmann::json({{"day", 6}}));

  services_.backend->Fail("ExecuteFunction/SetLastDailyLogin", 2, 1);
  std::vector<bool> granted;
  // Every claim below adds its outcome to one list, checked at the end, so a callback that is
  // missed or called twice shows as well.
  user_.DailyLoginClaim([&](bool ok) { granted.push_back(ok); });
  app_.Step();
  EXPECT_TRUE(app_.Log().Contains(engine::LogType::Error, "something went wrong: ConnectionError"));

  // A refusal that arrives as a result naming its error is logged and reported too: the
  // server's own (a second offer claim the same day) and a scripted one.
  user_.DailyOfferClaim([&](bool ok) { granted.push_back(ok); });
  app_.Step();
  user_.DailyOfferClaim([&](bool ok) { granted.push_back(ok); });
  app_.Step();
  EXPECT_TRUE(app_.Log().Contains(engine::LogType::Error, "SetDailyOfferClaimed refused"));
  FunctionResult refusal;
  // No script error this time: the function returns normally, and only the "error" member of its
  // result says no.
  refusal.result = nlohmann::json{{"error", "not now"}};
  services_.backend->functionAnswers["SetLastDailyLogin"] = refusal;
  user_.DailyLoginClaim([&](bool ok) { granted.push_back(ok); });
  app_.Step();
  // In order: the login claim that failed to connect, the first offer claim, the second one on the
  // same day, and the scripted refusal.
  EXPECT_EQ(granted, (std::vector<bool>{false, true, false, false}));
}

TEST_F(UserModuleTest, AnAnswerAfterTheModuleWentAwayDoesNothing) {
  // A player of its own that outlives the module, so its balance can still be read after the
  // reset.
  PlayerModel player;
  auto user = std::make_unique<UserModule>(player, tracking_);
  user->GetInventory();
  user->GetPushNotificationsEnabled();
  // Both answers are still pending here, so they arrive with the module gone.
  user.reset();
  app_.Step(2);  // would reach the freed module (caught by the sanitizers)
  // The inventory answer would have set 40; 0 shows it was dropped.
  EXPECT_EQ(player.HardCurrency().Current(), 0);
}

TEST_F(UserModuleTest, ANewAccountStartsWithZeroEco) {
  user_.SetUserData();
  app_.Step();
  // The whole map is compared, so a new account gets this one entry and nothing else.
  EXPECT_EQ(StoredUserData(), (std::map<std::string, std::string>{{"Eco", "0"}}));
}

}  // namespace
}  // namespace Orlin::Backend::Testing
