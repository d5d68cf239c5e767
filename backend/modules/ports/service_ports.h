// The outside services as the backend modules see them: the game backend, analytics with push
// messaging, the rewarded-video ad network and install attribution. Each port is the narrow set
// of calls the modules make; the services behind them answer on the main thread on a later frame,
// never inside the call. Answers the backend sends as data arrive as JSON and are checked by the
// module that reads them.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/runtime/date_time.h"

namespace Orlin::Backend {

// A transport or service failure, as the backend client reports it.
struct BackendError {
  int code = 0;
  std::string name;     // the error code's name
  std::string message;  // the short message
  std::string report;   // the full error report
};

using ErrorCallback = std::function<void(const BackendError&)>;
using DoneCallback = std::function<void()>;
using JsonCallback = std::function<void(const nlohmann::json&)>;

// A server-function call: the function, its one argument record (or none), whether the call is
// written to the player's event stream, and whether the latest revision of the functions runs.
struct FunctionCall {
  std::string name;
  std::optional<nlohmann::json> argument;
  bool generatePlayStreamEvent = true;
  bool latestRevision = false;
};

// A server function's outcome: its result (null when it returned none) or the script error it
// raised. A script error arrives with the success callback, as the backend sends it.
struct FunctionResult {
  nlohmann::json result;
  std::optional<std::string> scriptError;
};

struct InventoryItem {
  std::string itemId;
  std::string itemInstanceId;
  std::optional<int> remainingUses;
};

struct InventoryResult {
  std::vector<InventoryItem> inventory;
  std::map<std::string, std::int64_t> virtualCurrency;
};

class IGameBackend {
 public:
  virtual ~IGameBackend() = default;

  // The title id the client talks to; empty until set.
  virtual std::string TitleId() const = 0;
  virtual void SetTitleId(const std::string& titleId) = 0;
  // The device's unique identifier, the account key.
  virtual std::string DeviceId() const = 0;

  // Answers with the login result as the backend sends it (expected keys: "PlayerId" text,
  // "NewlyCreated" bool).
  virtual void LoginWithAndroidDeviceId(const std::string& deviceId, bool createAccount,
                                        JsonCallback result, ErrorCallback error) = 0;
  // Answers with the title data object {key: text} for the keys the backend has (null when it
  // has none of them).
  virtual void GetTitleData(const std::vector<std::string>& keys, JsonCallback result,
                            ErrorCallback error) = 0;
  // The download address of a content file ("JSON/Animals_v3.json").
  virtual void GetContentDownloadUrl(const std::string& key,
                                     std::function<void(const std::string& url)> result,
                                     ErrorCallback error) = 0;
  // Answers with the user data object {key: text} (null when the player has none).
  virtual void GetUserData(const std::string& playerId, JsonCallback result,
                           ErrorCallback error) = 0;
  virtual void UpdateUserData(const std::map<std::string, std::string>& data, DoneCallback result,
                              ErrorCallback error) = 0;
  virtual void ExecuteFunction(const FunctionCall& call,
                               std::function<void(const FunctionResult&)> result,
                               ErrorCallback error) = 0;
  virtual void GetUserInventory(std::function<void(const InventoryResult&)> result,
                                ErrorCallback error) = 0;
  // A player event with its body (an object) or none.
  virtual void WritePlayerEvent(const std::string& eventName,
                                const std::optional<nlohmann::ordered_json>& body,
                                DoneCallback result, ErrorCallback error) = 0;
  virtual void GetTime(std::function<void(engine::DateTime)> result, ErrorCallback error) = 0;
  virtual void AndroidDevicePushNotificationRegistration(const std::string& deviceToken,
                                                         const std::string& confirmationMessage,
                                                         DoneCallback result,
                                                         ErrorCallback error) = 0;
};

// One typed analytics parameter.
struct AnalyticsParameter {
  std::string name;
  std::variant<std::int64_t, double, std::string> value;
  friend bool operator==(const AnalyticsParameter&, const AnalyticsParameter&) = default;
};

enum class DependencyStatus {
  Available,
  UnavailableDisabled,
  UnavailableInvalid,
  UnavailableMissing,
  UnavailablePermission,
  UnavailableUpdateRequired,
  UnavailableUpdating,
  UnavailableOther
};

const char* DependencyStatusName(DependencyStatus status);

struct PushMessage {
  std::string from;
  std::vector<std::pair<std::string, std::string>> data;
  bool hasNotification = false;
};

// The analytics and push-messaging service.
class IAnalyticsService {
 public:
  virtual ~IAnalyticsService() = default;
  virtual void LogEvent(const std::string& name,
                        const std::vector<AnalyticsParameter>& parameters) = 0;
  // Checks (and where possible fixes) the service's dependencies; `done` may run on a worker
  // thread.
  virtual void CheckAndFixDependencies(std::function<void(DependencyStatus)> done) = 0;
  // The default application handle, once the dependencies are resolved.
  virtual std::shared_ptr<void> DefaultApp() = 0;
  // Subscriptions to the push events; the handlers run where the service delivers them.
  virtual void AddTokenReceived(std::function<void(const std::string& token)> handler) = 0;
  virtual void AddMessageReceived(std::function<void(const PushMessage&)> handler) = 0;
};

// The rewarded-video ad network.
class IAdNetwork {
 public:
  virtual ~IAdNetwork() = default;
  virtual void SetRewardedVideoListeners(
      std::function<void(int errorCode, const std::string& description)> showFailed,
      std::function<void(const std::string& placement, int amount, const std::string& name)>
          rewarded) = 0;
  virtual void SetConsent(bool consent) = 0;
  virtual void SetUserId(const std::string& userId) = 0;
  virtual void Init(const std::string& appKey) = 0;
  virtual void ValidateIntegration() = 0;
  virtual bool IsRewardedVideoAvailable() const = 0;
  // A placement of none shows the default placement.
  virtual void ShowRewardedVideo(const std::optional<std::string>& placement) = 0;
  virtual void OnApplicationPause(bool paused) = 0;
};

// The install-attribution service.
class IAttributionService {
 public:
  virtual ~IAttributionService() = default;
  virtual void SetDevKey(const std::string& devKey) = 0;
  virtual void Init(const std::string& devKey, const std::string& callbackReceiver) = 0;
};

// The services the backend modules use, installed once at start-up (the app installs the local
// services, tests their scripted doubles). An empty port makes the modules' calls log an error.
struct BackendServices {
  std::shared_ptr<IGameBackend> backend;
  std::shared_ptr<IAnalyticsService> analytics;
  std::shared_ptr<IAdNetwork> ads;
  std::shared_ptr<IAttributionService> attribution;

  static const BackendServices& Current();
  static void Install(BackendServices services);
};

}  // namespace Orlin::Backend
