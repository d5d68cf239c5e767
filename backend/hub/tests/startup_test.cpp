/*
 * Runs the hub's start-up against scripted services and checks what it leaves behind. A test
 * prepares content or failures first, then creates and initialises the hub, pumps frames with
 * RunUntilReady and reads readyCount_, progress_log_, the log and the backend's call counts. Each
 * progress entry pairs the loads still open with the total. Services restarted with other content
 * must be in place before the hub starts. The last tests cover feature switches, the points upload
 * and pausing without a full start-up.
 */
#include <gtest/gtest.h>

#include <fstream>

#include "backend/gamedata/game_data_reader.h"
#include "backend/hub/tests/hub_fixture.h"
#include "foundation/serialization/stash_manager.h"
#include "world/localization/localization_manager.h"
#include "world/player/local_player.h"

namespace Orlin::Backend::Testing {
namespace {

using GameData::ItemEnum;

// The successful path from end to end: the load count falls from 19 to 0, the loader steps run
// out, and ready is raised once. The later expectations then sample every service the start-up
// should have fed.
TEST_F(HubTest, AWholeStartUpCountsNineteenLoadsAndIsReadyOnceAfterLinking) {
  std::vector<std::size_t> itemsAtReady;
  // Subscribed before the hub starts, so ready can't be missed; hub_ is read when the event fires,
  // not here. The event belongs to the class and the handler captures a local by reference, so it
  // is removed before the first ASSERT can leave the test.
  const auto check =
      BackendManager::OnReady.Add([&] { itemsAtReady.push_back(hub_->GameData().Items().size()); });
  BackendManager& hub = StartHub();
  RunUntilReady();
  BackendManager::OnReady.Remove(check);

  ASSERT_EQ(readyCount_, 1);
  ASSERT_FALSE(progress_log_.empty());
  EXPECT_EQ(progress_log_.front(), std::make_pair(19, 19));
  EXPECT_EQ(progress_log_.back(), std::make_pair(0, 19));
  // Open loads may stay equal between two reports but never rise. Twenty values from 19 down to 0
  // plus one repeated value give the 21 entries expected below.
  for (std::size_t i = 1; i < progress_log_.size(); ++i) {
    EXPECT_LE(progress_log_[i].first, progress_log_[i - 1].first);
    EXPECT_EQ(progress_log_[i].second, 19);
  }
  // One report per load, and one repeat when the configuration arrives.
  EXPECT_EQ(progress_log_.size(), 21u);
  // A lower bound only: waiting for answers may add fixed steps, but the chain can't finish in
  // fewer than it has steps.
  EXPECT_GE(fixedSteps_, BackendManager::kLoaderSteps);
  // Extra frames after ready show that a finished chain neither advances further nor raises ready
  // again.
  app_.Step(3);
  EXPECT_EQ(hub.CurrentLoaderIndex(), BackendManager::kLoaderSteps);  // past the last step
  EXPECT_EQ(readyCount_, 1);

  // Linking ran before ready: the item whose only animal is inactive is gone, and so is its
  // sort from the socket.
  EXPECT_EQ(itemsAtReady, std::vector<std::size_t>{1});
  const auto& socket = hub.GameData().Sockets().at(0);
  ASSERT_EQ(socket->AllowedItems.size(), 1u);
  EXPECT_EQ(socket->AllowedItems[0].Items,
            std::vector<ItemEnum::ItemSort>{ItemEnum::ItemSort::Burrow});

  // What the start-up handed on.
  EXPECT_EQ(services_.EventCount("login"), 1u);
  ASSERT_EQ(hub.Ads().Data().size(), 2u);
  // Compared as an optional, because an empty one means the ads module was never initialised,
  // which differs from a network answering false.
  EXPECT_EQ(hub.Ads().IsInitialized(), std::optional<bool>(true));
  EXPECT_TRUE(services_.attribution->IsStarted());
  EXPECT_TRUE(services_.attribution->DevKeyIs("fixture-dev-key"));
  // ReferralManager passes the name of its own node as receiver, so this also shows which scene
  // node carries the script.
  EXPECT_EQ(services_.attribution->Calls().back().args["callbackReceiver"], "BackendManager");
  EXPECT_EQ(GameLogic::LocalizationManager::Instance().GetLocalization("hello"), "Hello");
  EXPECT_NE(hub.Shop().Controller(), nullptr);
  ASSERT_NE(hub.Shop().GetCatalogItem("reward_tier_1"), nullptr);
  EXPECT_EQ(hub.Shop().GetCatalogItem("reward_tier_1")->bundle->bundledVirtualCurrencies.at("HC"),
            25u);
  // An id missing from the catalog gives null instead of a default item.
  EXPECT_EQ(hub.Shop().GetCatalogItem("reward_tier_9"), nullptr);
  // One request per store, so the expected count follows the list of stores.
  EXPECT_EQ(services_.backend->Count("GetStoreItems"), Shop::ShopModule::kStores.size());
  EXPECT_EQ(services_.backend->Count("ExecuteFunction/GetDailyOffers"), 1u);
  EXPECT_EQ(services_.backend->Count("GetInventory"), 1u);
  EXPECT_EQ(hub.Player().HardCurrency().Current(), 40);
  EXPECT_TRUE(hub.Message().SystemReady());
  // Nothing in the start-up logged an error.
  EXPECT_EQ(app_.Log().Count(engine::LogType::Error), 0u);
  EXPECT_EQ(services_.EventCount("client_message"), 0u);
}

// Starts the hub with the content pack instead of the small fixture. Apart from the load total it
// checks only that the lists are filled, so entries can be added to the pack without touching this
// test.
TEST_F(HubTest, TheContentPackLoadsToReady) {
  const auto pack = FixtureFolder().parent_path().parent_path().parent_path().parent_path() /
                    "content" / "backend";
  // Stops here with the path in the message when the folder layout has changed; otherwise the
  // failure would show up later as a start-up that never gets ready.
  ASSERT_TRUE(std::filesystem::exists(pack / "title_data.json")) << pack;
  services_.Restart(pack);
  BackendManager& hub = StartHub();
  RunUntilReady();
  ASSERT_EQ(readyCount_, 1);
  EXPECT_EQ(progress_log_.front(), std::make_pair(19, 19));
  EXPECT_EQ(progress_log_.back(), std::make_pair(0, 19));
  EXPECT_GE(fixedSteps_, BackendManager::kLoaderSteps);
  EXPECT_FALSE(hub.GameData().Animals().empty());
  EXPECT_FALSE(hub.GameData().Items().empty());
  EXPECT_FALSE(hub.GameData().Trees().empty());
  EXPECT_FALSE(hub.Ads().Data().empty());
  EXPECT_EQ(app_.Log().Count(engine::LogType::Error), 0u);
}

// A placement id of 5 can't fill the string field PlacementId, so the whole list is refused and
// its load stays open: 18 of 19 arrive, the count stops at 1 and ready is not raised.
TEST_F(HubTest, UnreadablePlacementsAreRefusedAndReadyNeverComes) {
  // The fixture with placements whose id is a number.
  const auto content = dataDir_ / "content";
  // Works on a copy in the test's data folder, which keeps the fixture shared by the other tests
  // unchanged.
  std::filesystem::copy(FixtureFolder(), content, std::filesystem::copy_options::recursive);
  nlohmann::json title;
  {
    // The inner block closes the reader before the same path is opened for writing.
    std::ifstream in(content / "title_data.json");
    title = nlohmann::json::parse(in);
  }
  title["advertisement_videos"] = nlohmann::json::array({{{"PlacementId", 5}}});
  // The temporary stream is destroyed at the end of this statement, which flushes the file before
  // the services read it.
  std::ofstream(content / "title_data.json") << title.dump();
  services_.Restart(content);

  BackendManager& hub = StartHub();
  // Ready can't end this run, so the argument bounds it.
  RunUntilReady(300);
  EXPECT_EQ(readyCount_, 0);
  EXPECT_TRUE(hub.Ads().Data().empty());
  EXPECT_EQ(progress_log_.back(), std::make_pair(1, 19));  // every other load arrived
  // Accepts any entry above plain log level that names the title-data key, leaving the exact
  // wording free.
  bool named = false;
  for (const auto& e : app_.Log().Entries())
    named = named || (e.type != engine::LogType::Log &&
                      e.message.find("advertisement_videos") != std::string::npos);
  EXPECT_TRUE(named);
}

// Two runs on one device. The first creates the account and writes "0" without reading user data;
// the second finds the account, reads once and writes nothing. The stored "2,500" must come back
// as 2500 despite its group separator.
TEST_F(HubTest, ANewAccountWritesZeroEcoAndAnExistingOneSetsOnlyThePointsController) {
  StartHub();
  RunUntilReady();
  ASSERT_EQ(readyCount_, 1);
  const std::string player = services_.backend->Local().PlayerId();
  EXPECT_EQ(services_.backend->Count("GetUserData"), 0u);
  EXPECT_EQ(StoredUserData(), (std::map<std::string, std::string>{{"Eco", "0"}}));

  // The next run on the same device.
  services_.backend->UpdateUserData({{"Eco", "2,500"}}, nullptr, nullptr);
  // Lets the write above complete before the hub and services are torn down.
  app_.Step();
  // The hub goes first, so it is gone when its services are restarted. The restart clears the call
  // counts but keeps the account, as the expectations below rely on both.
  DestroyHub();
  services_.Restart();
  readyCount_ = 0;
  // Differs from the stored 2500, so an overwritten local player would be noticed.
  GameLogic::LocalPlayer::Instance().SetEcoPoints(10);
  BackendManager& hub = StartHub();
  RunUntilReady();
  ASSERT_EQ(readyCount_, 1);
  EXPECT_EQ(services_.backend->Count("GetUserData"), 1u);
  EXPECT_EQ(services_.backend->Count("UpdateUserData"), 0u);
  EXPECT_EQ(hub.Player().BackendId(), player);
  EXPECT_EQ(hub.Player().EcoPoints().Current(), 2500);
  EXPECT_EQ(GameLogic::LocalPlayer::Instance().EcoPoints(), 10);
}

// Without the configuration no loader step is created. Only one load completes, 19 down to 18, and
// no version data may be stored, since a saved version would claim content that was never loaded.
TEST_F(HubTest, AFailedConfigurationLoadIsLoggedAndStopsWithNothingSaved) {
  services_.backend->failingTitleKeys.insert("android_config_NEW");
  BackendManager& hub = StartHub();
  RunUntilReady(120);
  EXPECT_EQ(readyCount_, 0);
  EXPECT_TRUE(app_.Log().Contains(engine::LogType::Log, "Got error getting game data:"));
  EXPECT_TRUE(app_.Log().Contains(engine::LogType::Log, "scripted title-data failure"));
  EXPECT_EQ(hub.LoaderStepCount(), 0u);
  EXPECT_EQ(progress_log_.back(), std::make_pair(18, 19));  // the ad placements arrived
  for (const char* prefix : GameData::ConfigVersions::kPrefixes) {
    EXPECT_FALSE(Quarn::StashManager::HasKey(std::string(prefix) + "VersionData")) << prefix;
  }
  EXPECT_EQ(services_.backend->Count("GetContentDownloadUrl"), 0u);
  EXPECT_EQ(hub.Player().EcoPoints().MaxTicks(), 0u);  // the player model was not set up
}

// A failure inside the chain, after the configuration has arrived. The index stays at 1, and at
// most three of the 19 loads are done, so at least 16 remain open.
TEST_F(HubTest, AFailedSuffixStepStopsTheChain) {
  services_.backend->failingTitleKeys.insert("currency_suffixes");
  BackendManager& hub = StartHub();
  RunUntilReady(240);
  EXPECT_EQ(readyCount_, 0);
  EXPECT_EQ(hub.CurrentLoaderIndex(), 1);
  EXPECT_GE(progress_log_.back().first, 16);
  EXPECT_TRUE(
      app_.Log().Contains(engine::LogType::Error, "Error during suffix title data loading!"));
  EXPECT_EQ(services_.backend->Count("GetContentDownloadUrl"), 0u);
}

// The scripted code must appear in the log by name. The progress log stays empty because counting
// starts only after a login.
TEST_F(HubTest, AFailedLoginIsLoggedWithItsReportAndNothingFollows) {
  services_.backend->Fail("LoginWithDeviceId", 1003);
  StartHub();
  RunUntilReady(60);
  EXPECT_TRUE(app_.Log().Contains(engine::LogType::Error, "NotAuthorized"));
  EXPECT_TRUE(progress_log_.empty());
  // The log hook is not registered.
  engine::Debug::LogError("after the failed login");
  // A registered hook would have turned the error logged just above into this event.
  EXPECT_EQ(services_.EventCount("client_message"), 0u);
  // The single call is the login itself.
  EXPECT_EQ(services_.backend->Local().Calls().size(), 1u);
}

// Uses CreateHub and Init separately because the switch must be set before initialisation. The
// exception has to end up in the log, not escape into the frame loop.
TEST_F(HubTest, AThrowingConfigurationHandlerIsLoggedAndStartsNoStep) {
  // An override switched on without its configuration.
  CreateHub().overridesActive = true;
  hub_->Init();
  RunUntilReady(120);
  EXPECT_EQ(readyCount_, 0);
  EXPECT_TRUE(app_.Log().Contains(engine::LogType::Exception, "Override config is null!"));
  EXPECT_EQ(hub_->LoaderStepCount(), 0u);
}

TEST_F(HubTest, AnOverrideReplacesTheDeliveredConfiguration) {
  CreateHub();
  // Parsed from the same title value the backend delivers, then changed in one field, so only that
  // field can tell the two configurations apart.
  auto override = GameData::GameDataReader("override")
                      .ReadList<GameData::ConfigData>(
                          *services_.backend->Local().Content().TitleValue("android_config_NEW"))
                      .at(0);
  override->SetupData->PointsUpdateMaxTicks = 4;
  hub_->overridesActive = true;
  hub_->config = override;
  hub_->configVersions = std::make_shared<GameData::ConfigVersions>();
  hub_->configVersions->CreateVersionDatas();
  hub_->Init();
  RunUntilReady();
  EXPECT_EQ(readyCount_, 1);
  // Compares pointers: the hub must hold this very object, not an equal copy.
  EXPECT_EQ(hub_->GameData().Config(), override);
  EXPECT_EQ(hub_->Player().EcoPoints().MaxTicks(), 4u);
}

// A value outside the known features runs neither callback and sends no request. A known one
// becomes one cloud function call, answered on a later step.
TEST_F(HubTest, FeatureSwitchesAskOnlyForKnownFeatures) {
  int answers = 0;
  BackendManager::FeatureActive(
      static_cast<Features>(7), [&](const FunctionResult&) { ++answers; },
      [&](const BackendError&) { ++answers; });
  app_.Step();
  EXPECT_EQ(answers, 0);
  EXPECT_TRUE(services_.backend->Local().Calls().empty());
  LogIn();
  bool active = false;
  BackendManager::FeatureActive(
      Features::RateMe,
      [&](const FunctionResult& r) {
        ++answers;
        // An answer without a result counts as switched off.
        active = r.result.value_or(false).get<bool>();
      },
      nullptr);
  app_.Step();
  EXPECT_EQ(answers, 1);
  EXPECT_TRUE(active);
  EXPECT_EQ(services_.backend->Count("ExecuteFunction/RateFeatureActive"), 1u);
}

// With a maximum of 2 ticks an upload is due every 3 seconds: none at 2.5, the first by 3.5 and
// the second by 6.5. German formatting would group with dots, so the commas show that the text
// ignores the current culture.
TEST_F(HubTest, ThePointsControllerUploadsEveryMaxTicksPlusOneSecondsInvariantly) {
  LogIn();
  engine::CultureInfo::SetCurrentCulture("de-DE");
  CreateHub().Player().Setup(2);
  GameLogic::LocalPlayer::Instance().SetEcoPoints(1234567);
  app_.AdvanceSeconds(2.5);
  EXPECT_EQ(services_.backend->Count("UpdateUserData"), 0u);
  app_.AdvanceSeconds(1.0);
  ASSERT_EQ(services_.backend->Count("UpdateUserData"), 1u);
  EXPECT_EQ(services_.backend->LastArgs("UpdateUserData")["data"],
            nlohmann::json({{"Eco", "1,234,567"}}));
  app_.AdvanceSeconds(3.0);
  EXPECT_EQ(services_.backend->Count("UpdateUserData"), 2u);
}

// Creating the hub is enough for pause changes to be forwarded; Init is not called.
TEST_F(HubTest, PauseReachesTheAdNetwork) {
  CreateHub();
  engine::Engine::SetApplicationPaused(true);
  EXPECT_TRUE(services_.ads->IsPaused());
  engine::Engine::SetApplicationPaused(false);
  EXPECT_FALSE(services_.ads->IsPaused());
}

}  // namespace
}  // namespace Orlin::Backend::Testing
