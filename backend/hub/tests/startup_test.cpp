#include <gtest/gtest.h>

#include "backend/gamedata/game_data_reader.h"
#include "backend/hub/tests/hub_fixture.h"
#include "foundation/serialization/stash_manager.h"
#include "world/localization/localization_manager.h"
#include "world/player/local_player.h"

namespace Orlin::Backend::Testing {
namespace {

using GameData::ItemEnum;

TEST_F(HubTest, AWholeStartUpCountsNineteenLoadsAndIsReadyOnceAfterLinking) {
  std::vector<std::size_t> itemsAtReady;
  const auto check =
      BackendManager::OnReady.Add([&] { itemsAtReady.push_back(hub_->GameData().Items().size()); });
  BackendManager& hub = StartHub();
  RunUntilReady();
  BackendManager::OnReady.Remove(check);

  ASSERT_EQ(readyCount_, 1);
  ASSERT_FALSE(progress_log_.empty());
  EXPECT_EQ(progress_log_.front(), std::make_pair(19, 19));
  EXPECT_EQ(progress_log_.back(), std::make_pair(0, 19));
  for (std::size_t i = 1; i < progress_log_.size(); ++i) {
    EXPECT_LE(progress_log_[i].first, progress_log_[i - 1].first);
    EXPECT_EQ(progress_log_[i].second, 19);
  }
  // One report per load, and one repeat when the configuration arrives.
  EXPECT_EQ(progress_log_.size(), 21u);
  EXPECT_GE(fixedSteps_, BackendManager::kLoaderSteps);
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
  EXPECT_EQ(services_.analytics->Count("login"), 1u);
  ASSERT_EQ(hub.Ads().Data().size(), 2u);
  EXPECT_EQ(hub.Ads().IsInitialized(), std::optional<bool>(true));
  EXPECT_EQ(
      services_.attribution->calls,
      (std::vector<std::string>{"key fixture-dev-key", "init fixture-dev-key BackendManager"}));
  EXPECT_EQ(GameLogic::LocalizationManager::Instance().GetLocalization("hello"), "Hello");
  EXPECT_NE(hub.Shop().Controller(), nullptr);
  EXPECT_EQ(services_.backend->Count("GetDailyOffers"), 1u);
  EXPECT_EQ(services_.backend->Count("GetUserInventory"), 1u);
  EXPECT_TRUE(hub.Message().SystemReady());
}

TEST_F(HubTest, ANewAccountWritesZeroEcoAndAnExistingOneSetsOnlyThePointsController) {
  StartHub();
  RunUntilReady();
  ASSERT_EQ(readyCount_, 1);
  const std::string player = services_.backend->loggedInPlayer;
  EXPECT_EQ(services_.backend->userData[player], nlohmann::json({{"Eco", "0"}}));
  EXPECT_EQ(services_.backend->Count("GetUserData"), 0u);

  // The next run on the same device.
  DestroyHub();
  readyCount_ = 0;
  services_.backend->userData[player] = {{"Eco", "2,500"}};
  GameLogic::LocalPlayer::Instance().SetEcoPoints(10);
  BackendManager& hub = StartHub();
  RunUntilReady();
  ASSERT_EQ(readyCount_, 1);
  EXPECT_EQ(services_.backend->Count("GetUserData"), 1u);
  EXPECT_EQ(hub.Player().BackendId(), player);
  EXPECT_EQ(hub.Player().EcoPoints().Current(), 2500);
  EXPECT_EQ(GameLogic::LocalPlayer::Instance().EcoPoints(), 10);
}

TEST_F(HubTest, AFailedConfigurationLoadIsLoggedAndStopsWithNothingSaved) {
  services_.backend->failures["GetTitleData:android_config_NEW"] = {3, "ServiceUnavailable", "down",
                                                                    "config report"};
  BackendManager& hub = StartHub();
  RunUntilReady(120);
  EXPECT_EQ(readyCount_, 0);
  EXPECT_TRUE(app_.Log().Contains(engine::LogType::Log, "config report"));
  EXPECT_EQ(hub.LoaderStepCount(), 0u);
  EXPECT_EQ(progress_log_.back(), std::make_pair(18, 19));  // the ad placements arrived
  for (const char* prefix : GameData::ConfigVersions::kPrefixes) {
    EXPECT_FALSE(Quarn::StashManager::HasKey(std::string(prefix) + "VersionData")) << prefix;
  }
  EXPECT_EQ(services_.backend->Count("GetContentDownloadUrl"), 0u);
}

TEST_F(HubTest, AFailedSuffixStepStopsTheChain) {
  services_.backend->failures["GetTitleData:currency_suffixes"] = {3, "Down", "down", "r"};
  BackendManager& hub = StartHub();
  RunUntilReady(240);
  EXPECT_EQ(readyCount_, 0);
  EXPECT_EQ(hub.CurrentLoaderIndex(), 1);
  EXPECT_GE(progress_log_.back().first, 16);
  EXPECT_TRUE(
      app_.Log().Contains(engine::LogType::Error, "Error during suffix title data loading!"));
  EXPECT_EQ(services_.backend->Count("GetContentDownloadUrl"), 0u);
}

TEST_F(HubTest, AFailedLoginIsLoggedWithItsReportAndNothingFollows) {
  services_.backend->failures["Login"] = {1001, "AccountBanned", "banned", "login report"};
  StartHub();
  RunUntilReady(60);
  EXPECT_TRUE(app_.Log().Contains(engine::LogType::Error, "login report"));
  EXPECT_TRUE(progress_log_.empty());
  // The log hook is not registered.
  engine::Debug::LogError("after the failed login");
  EXPECT_EQ(services_.analytics->Count("client_message"), 0u);
  EXPECT_EQ(services_.backend->calls.size(), 1u);
}

TEST_F(HubTest, AThrowingConfigurationHandlerIsLoggedAndStartsNoStep) {
  // An override switched on without its configuration.
  hub_ = CreateBackendHub({"TITLE", true, "", ""});
  hub_->overridesActive = true;
  hub_->Init();
  RunUntilReady(120);
  EXPECT_EQ(readyCount_, 0);
  EXPECT_TRUE(app_.Log().Contains(engine::LogType::Exception, "Override config is null!"));
  EXPECT_EQ(hub_->LoaderStepCount(), 0u);
}

TEST_F(HubTest, AnOverrideReplacesTheDeliveredConfiguration) {
  hub_ = CreateBackendHub({"TITLE", true, "", ""});
  auto override = GameData::GameDataReader("override")
                      .ReadList<GameData::ConfigData>(
                          services_.backend->titleData["android_config_NEW"].get<std::string>())
                      .at(0);
  override->SetupData->PointsUpdateMaxTicks = 4;
  hub_->overridesActive = true;
  hub_->config = override;
  hub_->configVersions = std::make_shared<GameData::ConfigVersions>();
  hub_->configVersions->CreateVersionDatas();
  hub_->Init();
  RunUntilReady(120);
  EXPECT_EQ(hub_->GameData().Config(), override);
  EXPECT_EQ(hub_->Player().EcoPoints().MaxTicks(), 4u);
}

TEST_F(HubTest, FeatureSwitchesAskOnlyForKnownFeatures) {
  int answers = 0;
  BackendManager::FeatureActive(
      static_cast<Features>(7), [&](const FunctionResult&) { ++answers; },
      [&](const BackendError&) { ++answers; });
  app_.Step();
  EXPECT_EQ(answers, 0);
  EXPECT_TRUE(services_.backend->calls.empty());
  BackendManager::FeatureActive(
      Features::RateMe, [&](const FunctionResult&) { ++answers; }, nullptr);
  app_.Step();
  EXPECT_EQ(answers, 1);
  EXPECT_EQ(services_.backend->Count("RateFeatureActive"), 1u);
}

TEST_F(HubTest, ThePointsControllerUploadsEveryMaxTicksPlusOneSecondsInvariantly) {
  engine::CultureInfo::SetCurrentCulture("de-DE");
  hub_ = CreateBackendHub({"TITLE", true, "", ""});
  hub_->Player().Setup(2);
  GameLogic::LocalPlayer::Instance().SetEcoPoints(1234567);
  app_.AdvanceSeconds(2.5);
  EXPECT_EQ(services_.backend->Count("UpdateUserData"), 0u);
  app_.AdvanceSeconds(1.0);
  ASSERT_EQ(services_.backend->Count("UpdateUserData"), 1u);
  EXPECT_EQ(services_.backend->Last("UpdateUserData")->detail,
            nlohmann::json({{"Eco", "1,234,567"}}));
  app_.AdvanceSeconds(3.0);
  EXPECT_EQ(services_.backend->Count("UpdateUserData"), 2u);
}

TEST_F(HubTest, PauseReachesTheAdNetwork) {
  hub_ = CreateBackendHub({"TITLE", true, "", ""});
  engine::Engine::SetApplicationPaused(true);
  engine::Engine::SetApplicationPaused(false);
  EXPECT_EQ(services_.ads->calls, (std::vector<std::string>{"pause", "resume"}));
}

}  // namespace
}  // namespace Orlin::Backend::Testing
