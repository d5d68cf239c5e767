/*
 * Wraps the engine's services in adapter classes that implement the backend ports, converting
 * arguments on the way in and results on the way out. A backend request goes straight to the
 * wrapped service with two converted callbacks: one rebuilds the result in the port's types, the
 * other, made by Errors, does the same for a failure. LocalServices creates the services and
 * shares them with the adapters that Ports makes, so ports can outlive the LocalServices they came
 * from and several sets of ports work on the same backend state.
 */
#include "app/startup/local_services.h"

#include <utility>

#include "engine/core/system_info.h"

namespace orlin {

namespace {

namespace svc = engine::services;
namespace port = Orlin::Backend;
using nlohmann::json;

// Passes on the separate parts of the error and the finished Report() text, so port code can log a
// failure without knowing the engine's error type.
port::BackendError ToPort(const svc::BackendError& error) {
  return {static_cast<int>(error.code), error.name, error.message, error.Report()};
}

// The callback returned here is set even when the port's own is empty; a failure is then dropped
// silently.
svc::ErrorCallback Errors(port::ErrorCallback error) {
  return [error = std::move(error)](const svc::BackendError& e) {
    if (error) error(ToPort(e));
  };
}

// T appears only in the return type, so callers have to name it, as in Done<svc::EmptyResult>. The
// result itself is thrown away.
template <class T>
svc::ResultCallback<T> Done(port::DoneCallback done) {
  return [done = std::move(done)](const T&) {
    if (done) done();
  };
}

// A map of texts as a JSON object; null when it is empty (the backend has none of the keys).
json TextObject(const std::map<std::string, std::string>& data) {
  if (data.empty()) return json();
  json object = json::object();
  // Values stay JSON strings even when the text is JSON itself: the text [1] is stored as a string
  // of three characters, not as an array.
  for (const auto& [key, value] : data) object[key] = value;
  return object;
}

// The callbacks given to the backend capture the caller's functions by value and never this, so an
// answer that arrives after the call has returned needs neither the caller's arguments nor the
// port to be alive.
class BackendPort final : public port::IGameBackend {
 public:
  explicit BackendPort(std::shared_ptr<svc::IGameBackend> backend) : backend_(std::move(backend)) {}

  std::string TitleId() const override { return titleId_; }
  // The title id is only remembered for TitleId(); no request of this class sends it.
  void SetTitleId(const std::string& titleId) override { titleId_ = titleId; }
  std::string DeviceId() const override { return engine::SystemInfo::DeviceUniqueIdentifier(); }

  void LoginWithAndroidDeviceId(const std::string& deviceId, bool createAccount,
                                port::JsonCallback result, port::ErrorCallback error) override {
    backend_->LoginWithDeviceId(
        deviceId, createAccount,
        [result](const svc::LoginResult& login) {
          // nlohmann reads a list of pairs that each start with a string as an object, so this
          // becomes an object with two keys and not an array of arrays.
          if (result) result({{"PlayerId", login.playerId}, {"NewlyCreated", login.newlyCreated}});
        },
        Errors(std::move(error)));
  }

  void GetTitleData(const std::vector<std::string>& keys, port::JsonCallback result,
                    port::ErrorCallback error) override {
    backend_->GetTitleData(
        keys,
        [result](const svc::TitleDataResult& title) {
          if (result) result(TextObject(title.data));
        },
        Errors(std::move(error)));
  }

  void GetContentDownloadUrl(const std::string& key,
                             std::function<void(const std::string& url)> result,
                             port::ErrorCallback error) override {
    backend_->GetContentDownloadUrl(
        key,
        [result](const svc::ContentUrlResult& url) {
          if (result) result(url.url);
        },
        Errors(std::move(error)));
  }

  void GetUserData(const std::string& playerId, port::JsonCallback result,
                   port::ErrorCallback error) override {
    backend_->GetUserData(
        playerId, {},
        [result](const svc::UserDataResult& user) {
          if (result) result(TextObject(user.data));
        },
        Errors(std::move(error)));
  }

  void UpdateUserData(const std::map<std::string, std::string>& data, port::DoneCallback result,
                      port::ErrorCallback error) override {
    backend_->UpdateUserData(data, Done<svc::EmptyResult>(std::move(result)),
                             Errors(std::move(error)));
  }

  void ExecuteFunction(const port::FunctionCall& call,
                       std::function<void(const port::FunctionResult&)> result,
                       port::ErrorCallback error) override {
    // Filled by position, so the values must follow the member order of svc::FunctionRequest.
    svc::FunctionRequest request{call.name, call.argument, call.generatePlayStreamEvent,
                                 call.latestRevision};
    backend_->ExecuteFunction(
        request,
        [result](const svc::FunctionResult& answer) {
          if (!result) return;
          port::FunctionResult out;
          // A script that failed still arrives through result and not through the error callback,
          // so callers have to look at scriptError. An error named E with the message m gives "E:
          // m". Result and scriptError are filled independently of each other.
          if (answer.result) out.result = *answer.result;
          if (answer.error) out.scriptError = answer.error->name + ": " + answer.error->message;
          result(out);
        },
        Errors(std::move(error)));
  }

  void GetUserInventory(std::function<void(const port::InventoryResult&)> result,
                        port::ErrorCallback error) override {
    backend_->GetInventory(
        [result](const svc::InventoryResult& inventory) {
          if (!result) return;
          port::InventoryResult out;
          // Items keep the backend's order, and two instances of the same item id stay two
          // entries.
          for (const svc::ItemInstance& item : inventory.inventory)
            out.inventory.push_back({item.itemId, item.itemInstanceId, item.remainingUses});
          out.virtualCurrency = inventory.virtualCurrency;
          result(out);
        },
        Errors(std::move(error)));
  }

  void WritePlayerEvent(const std::string& eventName,
                        const std::optional<nlohmann::ordered_json>& body,
                        port::DoneCallback result, port::ErrorCallback error) override {
    std::optional<json> plain;
    // ordered_json and json are different types, so the body is converted through its text. The
    // key order is lost on the way, because json sorts its keys: b, a becomes a, b. Strings in the
    // body must be valid UTF-8, as dump throws otherwise. A missing body stays nullopt, which is
    // not the same as a body holding JSON null.
    if (body) plain = json::parse(body->dump());
    backend_->WritePlayerEvent(eventName, plain, Done<svc::EmptyResult>(std::move(result)),
                               Errors(std::move(error)));
  }

  void GetTime(std::function<void(engine::DateTime)> result, port::ErrorCallback error) override {
    backend_->GetTime(
        [result](const svc::ServerTimeResult& time) {
          // The Utc kind travels with the ticks, so the receiver can tell that the value is not
          // local time.
          if (result) result(engine::DateTime(time.utcTicks, engine::DateTimeKind::Utc));
        },
        Errors(std::move(error)));
  }

  void AndroidDevicePushNotificationRegistration(const std::string& deviceToken,
                                                 const std::string& confirmationMessage,
                                                 port::DoneCallback result,
                                                 port::ErrorCallback error) override {
    backend_->RegisterAndroidPush(deviceToken, confirmationMessage,
                                  Done<svc::EmptyResult>(std::move(result)),
                                  Errors(std::move(error)));
  }

 private:
  std::shared_ptr<svc::IGameBackend> backend_;
  std::string titleId_;
};

// Maps by name instead of casting, so the two enums may number their members differently; one
// member is even spelled differently. UnavailableOther, and a value outside the enum, leave the
// switch and end at the last return.
port::DependencyStatus ToPort(svc::DependencyStatus status) {
  switch (status) {
    case svc::DependencyStatus::Available:
      return port::DependencyStatus::Available;
    case svc::DependencyStatus::UnavailableDisabled:
      return port::DependencyStatus::UnavailableDisabled;
    case svc::DependencyStatus::UnavailableInvalid:
      return port::DependencyStatus::UnavailableInvalid;
    case svc::DependencyStatus::UnavailableMissing:
      return port::DependencyStatus::UnavailableMissing;
    case svc::DependencyStatus::UnavailablePermission:
      return port::DependencyStatus::UnavailablePermission;
    case svc::DependencyStatus::UnavailableUpdating:
      return port::DependencyStatus::UnavailableUpdating;
    case svc::DependencyStatus::UnavailableUpdaterequired:
      return port::DependencyStatus::UnavailableUpdateRequired;
    case svc::DependencyStatus::UnavailableOther:
      break;
  }
  return port::DependencyStatus::UnavailableOther;
}

class AnalyticsPort final : public port::IAnalyticsService {
 public:
  explicit AnalyticsPort(std::shared_ptr<svc::IAnalyticsService> service)
      : service_(std::move(service)) {}

  void LogEvent(const std::string& name,
                const std::vector<port::AnalyticsParameter>& parameters) override {
    std::vector<svc::AnalyticsParameter> converted;
    converted.reserve(parameters.size());
    for (const port::AnalyticsParameter& p : parameters) converted.push_back({p.name, p.value});
    service_->LogEvent(name, converted);
  }
  void CheckAndFixDependencies(std::function<void(port::DependencyStatus)> done) override {
    service_->CheckAndFixDependencies([done](svc::DependencyStatus status) {
      if (done) done(ToPort(status));
    });
  }
  // The local service is its own application handle.
  std::shared_ptr<void> DefaultApp() override { return service_; }
  // Handlers add up here, unlike the ad listeners below, where a new set replaces the old one. The
  // handler must not be empty: it is called without a test, and an empty std::function throws. The
  // same holds for AddMessageReceived.
  void AddTokenReceived(std::function<void(const std::string& token)> handler) override {
    service_->TokenReceived.Add(
        [handler](svc::IAnalyticsService*, const std::string& token) { handler(token); });
  }
  void AddMessageReceived(std::function<void(const port::PushMessage&)> handler) override {
    service_->MessageReceived.Add([handler](svc::IAnalyticsService*, const svc::PushMessage& m) {
      port::PushMessage message;
      message.from = m.from;
      message.data.assign(m.data.begin(), m.data.end());
      // Only the fact that there was a notification crosses over, not its content.
      message.hasNotification = m.notification.has_value();
      handler(message);
    });
  }

 private:
  std::shared_ptr<svc::IAnalyticsService> service_;
};

// The ad network is shared and can outlive this port, so the port keeps the handles of the
// listeners it added and takes them off when it is destroyed. Otherwise the network would go on
// calling functions whose owner may be gone.
class AdNetworkPort final : public port::IAdNetwork {
 public:
  explicit AdNetworkPort(std::shared_ptr<svc::IAdNetwork> network) : network_(std::move(network)) {}
  ~AdNetworkPort() override { Unlisten(); }

  // The listeners replace any set before.
  void SetRewardedVideoListeners(
      std::function<void(int errorCode, const std::string& description)> showFailed,
      std::function<void(const std::string& placement, int amount, const std::string& name)>
          rewarded) override {
    // Must come before the handles are overwritten: without it the earlier listeners would stay
    // attached with no handle left to remove them. Passing two empty functions therefore just
    // clears the listeners.
    Unlisten();
    if (showFailed)
      failed_ = network_->RewardedVideoShowFailed.Add(
          [showFailed](const svc::AdError& e) { showFailed(e.code, e.description); });
    if (rewarded)
      rewarded_ = network_->RewardedVideoRewarded.Add([rewarded](const svc::AdPlacement& p) {
        rewarded(p.placementName, p.rewardAmount, p.rewardName);
      });
  }
  void SetConsent(bool consent) override { network_->SetConsent(consent); }
  void SetUserId(const std::string& userId) override { network_->SetUserId(userId); }
  void Init(const std::string& appKey) override { network_->Init(appKey); }
  void ValidateIntegration() override { network_->ValidateIntegration(); }
  // A video counts as available whenever the network is initialised; the port tracks no loading of
  // single ads.
  bool IsRewardedVideoAvailable() const override { return network_->IsInitialized(); }
  void ShowRewardedVideo(const std::optional<std::string>& placement) override {
    // No placement is passed on as an empty name, so the network cannot tell the two apart.
    network_->ShowRewardedVideo(placement.value_or(std::string()));
  }
  void OnApplicationPause(bool paused) override { network_->OnApplicationPause(paused); }

 private:
  // Also runs when no listener was ever set, so it relies on Remove accepting a default handle.
  // Resetting both handles makes a repeated call start from that same state.
  void Unlisten() {
    network_->RewardedVideoShowFailed.Remove(failed_);
    network_->RewardedVideoRewarded.Remove(rewarded_);
    failed_ = rewarded_ = {};
  }

  std::shared_ptr<svc::IAdNetwork> network_;
  engine::EventHandle failed_;
  engine::EventHandle rewarded_;
};

class AttributionPort final : public port::IAttributionService {
 public:
  explicit AttributionPort(std::shared_ptr<svc::IAttributionService> service)
      : service_(std::move(service)) {}
  void SetDevKey(const std::string& devKey) override { service_->SetDevKey(devKey); }
  void Init(const std::string& devKey, const std::string& callbackReceiver) override {
    service_->Initialize(devKey, callbackReceiver);
  }

 private:
  std::shared_ptr<svc::IAttributionService> service_;
};

}  // namespace

// The options take the state file first, while this constructor takes the content folder first.
// Both are paths, so a swap would compile unnoticed.
LocalServices::LocalServices(const std::filesystem::path& contentFolder,
                             const std::filesystem::path& stateFile)
    : backend(std::make_shared<svc::LocalGameBackend>(
          svc::LocalBackendOptions{stateFile, contentFolder})),
      analytics(std::make_shared<svc::LocalAnalyticsService>()),
      ads(std::make_shared<svc::LocalAdNetwork>()),
      attribution(std::make_shared<svc::LocalAttributionService>()) {}

// Each call makes new adapters over the same services. What an adapter holds itself is not shared:
// a second set starts with an empty title id and no ad listeners of its own.
Orlin::Backend::BackendServices LocalServices::Ports() const {
  Orlin::Backend::BackendServices ports;
  ports.backend = std::make_shared<BackendPort>(backend);
  ports.analytics = std::make_shared<AnalyticsPort>(analytics);
  ports.ads = std::make_shared<AdNetworkPort>(ads);
  ports.attribution = std::make_shared<AttributionPort>(attribution);
  return ports;
}

}  // namespace orlin
