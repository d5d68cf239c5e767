/*
 * Runs the start-up against the backend: log in, fetch the configuration, then load the game data
 * one step after another. InstallServices provides the services that later calls read through
 * Current(). A successful login starts the user, shop, ads and message work and asks for the
 * configuration, whose arrival builds the loader list and runs its first step. Each step's
 * callback moves currentLoaderIndex_ on after a fixed update, so the loads never overlap within
 * the chain. Readiness comes separately, from the game data module's own event, and leads to
 * OnReady.
 */
#include "backend/hub/backend_manager.h"

#include <utility>

#include "backend/gamedata/game_data_reader.h"
#include "backend/gamedata/game_data_services.h"
#include "backend/modules/message/referral_manager.h"
#include "engine/core/log.h"
#include "engine/runtime/exceptions.h"
#include "world/localization/localization_manager.h"

ORLIN_DEFINE_TYPE(Orlin::Backend::BackendManager, engine::Script, "Orlin.Backend.BackendManager")

namespace Orlin::Backend {

using engine::Debug;

void BackendManager::Reflect(engine::ClassBuilder<BackendManager>& b) {
  b.Field<&BackendManager::titleId>("titleId")
      .Field<&BackendManager::AdTestMode>("AdTestMode")
      .Field<&BackendManager::AndroidAdNetworkAppKey>("AndroidAdNetworkAppKey")
      .Field<&BackendManager::iOSAdNetworkAppKey>("iOSAdNetworkAppKey")
      .Field<&BackendManager::overridesActive>("overridesActive")
      .Field<&BackendManager::config>("config");
}

// The tracking module and the player model come first: the user and ads modules hold them.
BackendManager::BackendManager()
    : tracking_(std::make_unique<TrackingModule>()),
      player_(std::make_unique<PlayerModel>()),
      login_(std::make_unique<LoginModule>()),
      gameData_(std::make_unique<GameData::GameDataModule>()),
      user_(std::make_unique<UserModule>(*player_, *tracking_)),
      shop_(std::make_unique<Shop::ShopModule>(*player_, *user_, *gameData_, *tracking_)),
      ads_(std::make_unique<AdvertisementModule>(*player_)),
      message_(std::make_unique<MessageModule>()),
      reporter_(*tracking_),
      alive_(std::make_shared<bool>(true)) {
  // The placements go to the ads module; a list that does not read refuses the load.
  gameData_->SetAdvertisementDataHandler([this](const nlohmann::json& rows) {
    ads_->SetData(GameData::GameDataReader("title data advertisement_videos")
                      .ReadListJson<AdvertisementVideoData>(rows));
  });
  gameData_->SetReferralDevKeyHandler([](const std::string& key) {
    // Looked up when the key arrives, not when the handler is set, so the ReferralManager may
    // appear in the scene after this object is built.
    ReferralManager* referral = ReferralManager::Instance();
    if (referral == nullptr)
      throw engine::InvalidOperationException("No ReferralManager in the scene");
    referral->Init(key);
  });
}

// The body runs before the members are destroyed, so gameData_ still exists while its handlers are
// removed. One-shot callbacks are tied to alive_ through WhileAlive instead.
BackendManager::~BackendManager() {
  gameData_->OnGameDataReady().Remove(this, &BackendManager::OnGameDataReady);
  gameData_->OnLeftDataChanged().Remove(this, &BackendManager::OnGameDataLoaded);
  gameData_->OnLoadFailed().Remove(loadFailed_);
}

void BackendManager::InstallServices(BackendServices services) {
  // Copied before services is moved from in the next line, after which its backend pointer could
  // no longer be relied on.
  std::shared_ptr<engine::services::IGameBackend> backend = services.backend;
  BackendServices::Install(std::move(services));
  using GameData::GameDataServices;
  GameDataServices gameDataServices;
  // Without a backend both functions stay unset, and the bare GameDataServices still replaces the
  // ones installed before.
  if (backend) {
    // The functions outlive this call, so they hold the client weakly and do not extend its life.
    // Once it is gone, a request returns without calling either callback.
    std::weak_ptr<engine::services::IGameBackend> weak = backend;
    gameDataServices.getTitleData = [weak](const std::string& key,
                                           GameDataServices::TitleDataCallback onResult,
                                           GameDataServices::ErrorCallback onError) {
      const auto client = weak.lock();
      if (!client) return;
      client->GetTitleData(
          {key},
          [key, onResult](const engine::services::TitleDataResult& result) {
            // A key missing from a successful answer is passed on as no value, which keeps it
            // apart from an empty string and from a request error.
            const auto value = result.data.find(key);
            onResult(value == result.data.end() ? std::nullopt
                                                : std::optional<std::string>(value->second));
          },
          [onError](const BackendError& error) { onError(error.Report()); });
    };
    gameDataServices.getContentDownloadUrl = [weak](const std::string& key,
                                                    std::function<void(const std::string&)> onUrl,
                                                    GameDataServices::ErrorCallback onError) {
      const auto client = weak.lock();
      if (!client) return;
      client->GetContentDownloadUrl(
          key, [onUrl](const engine::services::ContentUrlResult& r) { onUrl(r.url); },
          [onError](const BackendError& error) { onError(error.Report()); });
    };
  }
  GameDataServices::Set(std::move(gameDataServices));
}

// ---- start-up --------------------------------------------------------------------------------

void BackendManager::Init() {
  // A second run would subscribe the handlers twice and send another login.
  if (initCalled_) {
    Debug::LogWarning("BackendManager.Init: the start-up runs once");
    return;
  }
  // Set before the login is sent, so a repeated call is refused while the answer is pending and
  // also after a failed login.
  initCalled_ = true;
  gameData_->OnGameDataReady().Add(this, &BackendManager::OnGameDataReady);
  // The handler captures nothing of this object. The returned handle is kept because the
  // destructor needs it to remove the handler.
  loadFailed_ = gameData_->OnLoadFailed().Add([](std::string what) {
    if (!OnLoadFailed.Empty()) OnLoadFailed.Invoke(what);
  });
  login_->Login(titleId, WhileAlive(alive_, [this](const LoginResult& r) { OnLoginSuccess(r); }),
                WhileAlive(alive_, [this](const BackendError& e) { OnLoginFailure(e); }));
}

// The chain ends here: the error is logged, and no configuration or table is asked for.
void BackendManager::OnLoginFailure(const BackendError& error) {
  Debug::LogError("Login failed: " + error.Report());
}

void BackendManager::OnLoginSuccess(const LoginResult& result) {
  reporter_.Register();
  tracking_->Login();
  // Subscribed before the count is set and the first load is asked for, so no progress change from
  // either is missed.
  gameData_->OnLeftDataChanged().Add(this, &BackendManager::OnGameDataLoaded);
  // The count is set before any load is asked for, so no answer can be counted before it.
  gameData_->Initialize(kExpectedLoads);
  gameData_->GetAdvertisementVideoData();
  // The id must be set before the lines below read it back for the user data and the message
  // module.
  player_->SetBackendId(result.playerId);
  // A new player has no data on the server yet, so the initial data is written; a returning
  // player's data is read.
  if (result.newlyCreated) {
    user_->SetUserData();
  } else {
    user_->GetUserData(player_->BackendId());
  }
  // The answer starts the loader chain. The calls below do not wait for it, so they must not rely
  // on the configuration.
  gameData_->GetConfigData(
      WhileAlive(alive_, [this](std::shared_ptr<GameData::ConfigData> c) { OnConfigLoaded(c); }));
  user_->GetInventory();
  // The purchase service is taken from Current() at this moment, so it has to be installed before
  // the login succeeds.
  shop_->SetController(std::make_shared<Shop::GoogleShopController>(
      BackendServices::Current().purchases, *tracking_));
  ads_->Initialize(AndroidAdNetworkAppKey, AdTestMode);
  message_->Initialize(player_->BackendId());
  shop_->GetDailyOffers(nullptr, nullptr);
}

void BackendManager::OnConfigLoaded(const std::shared_ptr<GameData::ConfigData>& loaded) {
  if (!loaded) throw engine::InvalidOperationException("Config is null!");
  // Everything is checked before anything is set, so a refused configuration changes nothing.
  const std::shared_ptr<GameData::ConfigData>& source = overridesActive ? config : loaded;
  // With overrides on, source is this object's own config. The fetched one must still have
  // arrived, but its values are not used here.
  if (!source) throw engine::InvalidOperationException("Override config is null!");
  if (overridesActive && !configVersions)
    throw engine::InvalidOperationException("Override config versions are null!");
  if (!source->SetupData || !source->JsonVersions)
    throw engine::InvalidOperationException("Config without SetupData or JsonVersions!");
  // The value is cast to an unsigned 32-bit number below, where -1 would turn into 4294967295
  // ticks.
  if (source->SetupData->PointsUpdateMaxTicks < 0)
    throw engine::InvalidOperationException("Config: PointsUpdateMaxTicks is negative!");
  // A filled loader list marks the configuration as applied. Since the checks above come first, a
  // refused configuration leaves the list empty and a later valid one can still start the chain.
  if (!gameDataLoader_.empty()) {
    Debug::LogWarning("BackendManager: configuration already applied; the start-up runs once");
    return;
  }

  if (overridesActive) {
    gameData_->SetConfig(config);
    gameData_->SetConfigVersions(configVersions);
  } else {
    auto versions = std::make_shared<GameData::ConfigVersions>();
    versions->CreateVersionDatas();
    gameData_->SetConfigVersions(std::move(versions));
  }
  player_->Setup(static_cast<std::uint32_t>(source->SetupData->PointsUpdateMaxTicks));
  // Reports the counts once up front, so a progress display has its total before the first step
  // answers.
  if (!OnFilesLoaded.Empty()) {
    OnFilesLoaded.Invoke(gameData_->LeftDataToLoadAmount(), gameData_->TotalDataToLoadAmount());
  }
  // The list must exist before RunStep, which ignores an index outside it: on an empty list
  // nothing would start and nothing would be logged.
  BuildLoader();
  RunStep(currentLoaderIndex_);
}

// ---- the loader chain ------------------------------------------------------------------------

void BackendManager::BuildLoader() {
  using Module = GameData::IGameDataModule;
  using Versions = GameData::ConfigVersions;
  using Json = GameData::ConfigJsonVersions;
  // List order is load order. The three title data steps come first, so a failure in one of them
  // stops the chain before any table is requested. A step added to this list also means checking
  // kExpectedLoads, the count given to Initialize.
  gameDataLoader_.push_back([this] {
    gameData_->GetReferralDevKey(
        WhileAlive(alive_, [this](bool ok) { OnReferralDevKeyLoaded(ok); }));
  });
  gameDataLoader_.push_back([this] {
    gameData_->GetSuffixData(WhileAlive(alive_, [this](bool ok) { OnSuffixDataLoaded(ok); }));
  });
  gameDataLoader_.push_back([this] {
    gameData_->GetDailyOfersRerollData(
        WhileAlive(alive_, [this](bool ok) { OnDailyOffersRerollDataLoaded(ok); }));
  });

  // The table steps differ only in these three member pointers. The entry getters all share one
  // type and so do the version fields, so the compiler cannot notice an entry paired with another
  // table's version.
  struct TableStep {
    Module::TableLoader load;
    const std::shared_ptr<GameData::ConfigVersionData>& (Versions::*entry)() const;
    int Json::*version;
  };
  // Turns the three pointers into a loader step. For trees the call becomes
  // GetTreeData(versions->TreesVersionData(), JsonVersions->TreesVersion, ...), with a success
  // callback that advances the chain and a progress callback that does nothing.
  const auto table = [this](TableStep step) {
    // The step is copied into the lambda because the original is gone by the time the chain
    // reaches it. Configuration and versions are looked up on each run, not when the list is
    // built.
    return [this, step] {
      if (!TableConfigReady()) return;
      const auto& versions = gameData_->GetConfigVersions();
      const auto& current = gameData_->Config();
      (gameData_.get()->*step.load)((versions.get()->*step.entry)(),
                                    current->JsonVersions.get()->*step.version,
                                    WhileAlive(alive_, [this] { OnDataLoadingSuccess(); }),
                                    [](const std::string&, double) {});
    };
  };
  gameDataLoader_.push_back(
      table({&Module::GetAnimalData, &Versions::AnimalsVersionData, &Json::AnimalsVersion}));
  gameDataLoader_.push_back(
      table({&Module::GetItemData, &Versions::ItemsVersionData, &Json::ItemsVersion}));
  gameDataLoader_.push_back(
      table({&Module::GetSocketData, &Versions::SocketsVersionData, &Json::SocketsVersion}));
  gameDataLoader_.push_back(
      table({&Module::GetTreeData, &Versions::TreesVersionData, &Json::TreesVersion}));
  // Written out because its callback receives the rows, which go on to the localization manager,
  // while the other tables just report completion.
  gameDataLoader_.push_back([this] {
    if (!TableConfigReady()) return;
    const auto& versions = gameData_->GetConfigVersions();
    const auto& current = gameData_->Config();
    gameData_->GetLocaData(
        versions->LocaVersionData(), current->JsonVersions->LocaVersion,
        WhileAlive(alive_, [this](const GameData::Rows<GameData::LocaData>& rows) {
          OnLocalizationLoaded(rows);
        }));
  });
  gameDataLoader_.push_back(table({&Module::GetAchievementData, &Versions::AchievementsVersionData,
                                   &Json::AchievementsVersion}));
  gameDataLoader_.push_back(
      table({&Module::GetTasksData, &Versions::TasksVersionData, &Json::TasksVersion}));
  gameDataLoader_.push_back(
      table({&Module::GetDailyLoginBonusData, &Versions::DailyLoginBonusVersionData,
             &Json::DailyLoginBonusVersion}));
  gameDataLoader_.push_back(table(
      {&Module::GetConsumablesData, &Versions::ConsumablesVersionData, &Json::ConsumablesVersion}));
  gameDataLoader_.push_back(
      table({&Module::GetBoosterData, &Versions::BoosterVersionData, &Json::BoosterVersion}));
  gameDataLoader_.push_back(table(
      {&Module::GetMoleRewardsData, &Versions::MoleRewardsVersionData, &Json::MoleRewardsVersion}));
  gameDataLoader_.push_back(
      table({&Module::GetFirefliesBonusData, &Versions::FirefliesBonusVersionData,
             &Json::FirefliesBonusVersion}));
  gameDataLoader_.push_back(
      table({&Module::GetMoleData, &Versions::MoleVersionData, &Json::MoleVersion}));
  gameDataLoader_.push_back(
      table({&Module::GetMythicalData, &Versions::MythicalsVersionData, &Json::MythicalsVersion}));
}

// Guards the pointers a table step dereferences. On false the step returns without a load, so no
// callback comes and the chain stops with this log line.
bool BackendManager::TableConfigReady() const {
  const auto& current = gameData_->Config();
  if (gameData_->GetConfigVersions() && current && current->JsonVersions) return true;
  Debug::LogError("BackendManager: no configuration for the table loads");
  return false;
}

void BackendManager::RunStep(int index) {
  // Also the normal end of the chain: after the last step the index equals the list size and
  // nothing more runs.
  if (index < 0 || index >= static_cast<int>(gameDataLoader_.size())) return;
  gameDataLoader_[static_cast<std::size_t>(index)]();
}

void BackendManager::Advance() {
  StartRoutine(LoadNext());
}

engine::Routine BackendManager::LoadNext() {
  // Lets the callback that asked for the next step return first. A load may answer inside its own
  // call, and without this wait each such step would nest in the previous one.
  co_await engine::WaitForFixedUpdate{};
  ++currentLoaderIndex_;
  RunStep(currentLoaderIndex_);
}

// A failed title data load is logged and does not advance, so the steps after it are never
// requested.
void BackendManager::AdvanceOnTitleData(bool ok, const char* loaded, const char* failed) {
  if (!ok) {
    Debug::LogError(failed);
    return;
  }
  Debug::Log(loaded);
  Advance();
}

void BackendManager::OnReferralDevKeyLoaded(bool ok) {
  AdvanceOnTitleData(ok, "Referral Dev Key loaded.", "Error during Referral Dev Key loading!");
}

void BackendManager::OnSuffixDataLoaded(bool ok) {
  AdvanceOnTitleData(ok, "Suffix Title Data loaded.", "Error during suffix title data loading!");
}

void BackendManager::OnDailyOffersRerollDataLoaded(bool ok) {
  AdvanceOnTitleData(ok, "Daily offer reroll Title Data loaded.",
                     "Error during Daily offer reroll title data loading!");
}

// Reached on success only. A table load that fails does not come here, so the chain stays at that
// step.
void BackendManager::OnDataLoadingSuccess() {
  Advance();
}

// Unlike the title data steps, an empty result is logged but still advances, and the localization
// manager keeps the texts it had.
void BackendManager::OnLocalizationLoaded(const GameData::Rows<GameData::LocaData>& rows) {
  if (!rows.empty()) {
    Debug::Log("Localization Data loaded.");
    GameLogic::LocalizationManager::Instance().SetLocaDatas(rows);
  } else {
    Debug::LogError("Error during Localization data loading!");
  }
  Advance();
}

// ---- progress and ready ----------------------------------------------------------------------

void BackendManager::OnGameDataLoaded(int left, int total) {
  if (!OnFilesLoaded.Empty()) OnFilesLoaded.Invoke(left, total);
}

void BackendManager::OnGameDataReady(bool success) {
  // A report without success is dropped here; load failures reach listeners through OnLoadFailed.
  if (!success) return;
  if (ready_) {
    Debug::LogWarning("BackendManager: game data reported ready again");
    return;
  }
  // Set before the listeners are called, so a second report raised by one of them stops at the
  // check above.
  ready_ = true;
  // Items and sockets are updated before OnReady, so listeners find that work already done.
  gameData_->UpdateItemData();
  gameData_->UpdateSocketData();
  if (!OnReady.Empty()) OnReady.Invoke();
}

// ---- small server calls ----------------------------------------------------------------------

namespace {
// Returns a plain pointer that the installed services own, meant for use within the call. The name
// passed in appears only in the log line for a missing backend.
engine::services::IGameBackend* BackendFor(const char* call) {
  engine::services::IGameBackend* backend = BackendServices::Current().backend.get();
  if (backend == nullptr) Debug::LogError(std::string("BackendManager.") + call + ": no backend");
  return backend;
}
}  // namespace

void BackendManager::GetTime(
    engine::services::ResultCallback<engine::services::ServerTimeResult> result,
    ErrorCallback error) {
  engine::services::IGameBackend* backend = BackendFor("GetTime");
  // Without a backend neither callback is called, so a caller that waits for one gets nothing but
  // the log line.
  if (backend == nullptr) return;
  backend->GetTime(std::move(result), std::move(error));
}

// An empty name means that the feature has no cloud function; FeatureActive relies on this to skip
// the request.
std::string BackendManager::GetFeatureCloudFunctionName(Features feature) {
  return feature == Features::RateMe ? "RateFeatureActive" : "";
}

void BackendManager::FeatureActive(Features feature, FunctionResultCallback result,
                                   ErrorCallback error) {
  const std::string name = GetFeatureCloudFunctionName(feature);
  // Returns with no log line and no callback, before the backend is even looked up.
  if (name.empty()) return;
  engine::services::IGameBackend* backend = BackendFor("FeatureActive");
  if (backend == nullptr) return;
  backend->ExecuteFunction(Function(name), std::move(result), std::move(error));
}

void BackendManager::DeletePlayer(FunctionResultCallback result, ErrorCallback error) {
  engine::services::IGameBackend* backend = BackendFor("DeletePlayer");
  if (backend == nullptr) return;
  backend->ExecuteFunction(Function("DeletePlayer"), std::move(result), std::move(error));
}

void BackendManager::AddButtonClickHandler(const std::optional<std::string>& placementId) {
  // Show hands back a routine, so it is passed to StartRoutine to run across frames on this
  // script.
  StartRoutine(ads_->Show(placementId));
}

void BackendManager::OnApplicationPause(bool paused) {
  // The ad network is optional; without one the pause has nowhere to go and is dropped.
  if (const auto& network = BackendServices::Current().ads) network->OnApplicationPause(paused);
}

}  // namespace Orlin::Backend
