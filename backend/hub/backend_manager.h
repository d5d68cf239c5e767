// The game's gateway to the game backend and the other outside services. Owns one object per
// backend module and the player model, logs the player in with the device id, loads the
// configuration and then the game-data tables one after the other (each started on the fixed
// step after the previous one succeeded), reports progress and announces when all game data is
// ready. A scene script that comes with the first scene; the start-up loader subscribes to the
// two static events and then calls Init once.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "backend/gamedata/config_data.h"
#include "backend/gamedata/config_versions.h"
#include "backend/gamedata/game_data_module.h"
#include "backend/hub/client_message_reporter.h"
#include "backend/hub/features.h"
#include "backend/modules/ads/advertisement_module.h"
#include "backend/modules/login/login_module.h"
#include "backend/modules/message/message_module.h"
#include "backend/modules/player/player_model.h"
#include "backend/modules/tracking/tracking_module.h"
#include "backend/modules/user/user_module.h"
#include "engine/core/routine.h"
#include "foundation/core/singleton_scene_behaviour.h"
#include "foundation/events/reset_event.h"
#include "shop/shop_module.h"

namespace Orlin::Backend {

class BackendManager : public Quarn::SingletonSceneBehaviour<BackendManager> {
 public:
  ORLIN_REFLECT(BackendManager);

  static constexpr int kLoaderSteps = 17;
  // The number of loads the start-up expects: the configuration, the ad placements and the
  // loader steps.
  static constexpr int kExpectedLoads = kLoaderSteps + 2;

  // Progress: (loads still missing, loads expected).
  static inline Quarn::ResetEvent<int, int> OnFilesLoaded;
  // All game data is loaded and linked; raised once.
  static inline Quarn::ResetEvent<> OnReady;
  // A load of the game data failed for good, with what failed ("Table Trees: ...").
  static inline Quarn::ResetEvent<std::string> OnLoadFailed;

  BackendManager();
  ~BackendManager() override;

  // Installs the services the modules and the game data use: the backend ports and, wired to
  // the same backend, the game data's title data and content addresses.
  static void InstallServices(BackendServices services);

  // Begins the start-up: login, then the requests after it. Once per run.
  void Init();

  static void GetTime(engine::services::ResultCallback<engine::services::ServerTimeResult> result,
                      ErrorCallback error);
  // "RateFeatureActive" for RateMe; any other feature sends nothing and never calls back.
  static void FeatureActive(Features feature, FunctionResultCallback result, ErrorCallback error);
  static std::string GetFeatureCloudFunctionName(Features feature);
  static void DeletePlayer(FunctionResultCallback result, ErrorCallback error);

  ILoginModule& Login() { return *login_; }
  GameData::IGameDataModule& GameData() { return *gameData_; }
  IUserModule& User() { return *user_; }
  Shop::IShopModule& Shop() { return *shop_; }
  IAdvertisementModule& Ads() { return *ads_; }
  IMessageModule& Message() { return *message_; }
  ITrackingModule& Tracking() { return *tracking_; }
  PlayerModel& Player() { return *player_; }

  // Starts a rewarded video of the placement on the hub's scene object.
  void AddButtonClickHandler(const std::optional<std::string>& placementId);

  int CurrentLoaderIndex() const { return currentLoaderIndex_; }
  std::size_t LoaderStepCount() const { return gameDataLoader_.size(); }

  // Settings of the scene object (deployment configuration from the scene data).
  std::string titleId;
  bool AdTestMode = true;
  std::string AndroidAdNetworkAppKey;
  std::string iOSAdNetworkAppKey;
  bool overridesActive = false;
  std::shared_ptr<GameData::ConfigData> config;
  // Not part of the scene data: the table-version cache an override supplies.
  std::shared_ptr<GameData::ConfigVersions> configVersions;

 protected:
  void OnApplicationPause(bool paused) override;

 private:
  void OnLoginSuccess(const LoginResult& result);
  void OnLoginFailure(const BackendError& error);
  void OnConfigLoaded(const std::shared_ptr<GameData::ConfigData>& loaded);
  void OnGameDataLoaded(int left, int total);
  void OnGameDataReady(bool success);

  void BuildLoader();
  bool TableConfigReady() const;
  void RunStep(int index);
  void Advance();
  engine::Routine LoadNext();

  void AdvanceOnTitleData(bool ok, const char* loaded, const char* failed);
  void OnReferralDevKeyLoaded(bool ok);
  void OnSuffixDataLoaded(bool ok);
  void OnDailyOffersRerollDataLoaded(bool ok);
  void OnDataLoadingSuccess();
  void OnLocalizationLoaded(const GameData::Rows<GameData::LocaData>& rows);

  std::unique_ptr<ITrackingModule> tracking_;
  std::unique_ptr<PlayerModel> player_;
  std::unique_ptr<ILoginModule> login_;
  std::unique_ptr<GameData::GameDataModule> gameData_;
  std::unique_ptr<IUserModule> user_;
  std::unique_ptr<Shop::IShopModule> shop_;
  std::unique_ptr<AdvertisementModule> ads_;
  std::unique_ptr<IMessageModule> message_;
  ClientMessageReporter reporter_;

  std::vector<std::function<void()>> gameDataLoader_;
  int currentLoaderIndex_ = 0;
  bool initCalled_ = false;
  bool ready_ = false;
  engine::EventHandle loadFailed_{};
  std::shared_ptr<const bool> alive_;
};

}  // namespace Orlin::Backend

ORLIN_DECLARE_TYPE(Orlin::Backend::BackendManager)
