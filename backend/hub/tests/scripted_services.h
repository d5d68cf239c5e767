// Scripted doubles of the outside services for the backend tests: every call is recorded, every
// answer comes on a later frame (through the main-thread queue), and failures can be scripted
// per call. Answers still queued when a double goes away are dropped.
#pragma once

#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "backend/hub/backend_manager.h"
#include "backend/modules/ports/service_ports.h"
#include "engine/core/main_thread_queue.h"

namespace Orlin::Backend::Testing {

struct RecordedCall {
  std::string name;
  nlohmann::json detail;
};

class ScriptedBackend final : public IGameBackend {
 public:
  std::string deviceId = "device-A";
  std::map<std::string, std::string> accounts;  // device id -> player id
  nlohmann::json titleData = nlohmann::json::object();
  std::map<std::string, nlohmann::json> userData;  // player id -> {key: text}
  // Server functions by name; an unknown function returns a null result.
  std::map<std::string, std::function<FunctionResult(const FunctionCall&)>> functions;
  InventoryResult inventory;
  std::filesystem::path contentDir;
  std::vector<RecordedCall> calls;
  std::string loggedInPlayer;
  // Calls that fail with the given error, every time ("GetTitleData:<key>" fails one key).
  std::map<std::string, BackendError> failures;
  // Answers replaced by raw JSON (login, user data, title data), to test unreadable answers.
  std::map<std::string, nlohmann::json> rawAnswers;

  std::string TitleId() const override { return titleId_; }
  void SetTitleId(const std::string& id) override { titleId_ = id; }
  std::string DeviceId() const override { return deviceId; }

  std::size_t Count(const std::string& call) const {
    std::size_t n = 0;
    for (const auto& c : calls) n += c.name == call ? 1 : 0;
    return n;
  }
  const RecordedCall* Last(const std::string& call) const {
    for (auto it = calls.rbegin(); it != calls.rend(); ++it)
      if (it->name == call) return &*it;
    return nullptr;
  }

  void LoginWithAndroidDeviceId(const std::string& device, bool create, JsonCallback result,
                                ErrorCallback error) override {
    Answer("Login", {{"device", device}, {"create", create}}, error, [this, device, result] {
      const bool isNew = accounts.count(device) == 0;
      if (isNew) accounts[device] = "player-" + std::to_string(accounts.size() + 1);
      loggedInPlayer = accounts[device];
      result(Raw("Login", {{"PlayerId", loggedInPlayer}, {"NewlyCreated", isNew}}));
    });
  }
  void GetTitleData(const std::vector<std::string>& keys, JsonCallback result,
                    ErrorCallback error) override {
    const std::string failKey = "GetTitleData:" + (keys.empty() ? std::string() : keys[0]);
    Answer(failures.count(failKey) ? failKey : "GetTitleData", keys, error, [this, keys, result] {
      nlohmann::json data = nlohmann::json::object();
      for (const auto& key : keys)
        if (titleData.contains(key)) data[key] = titleData[key];
      result(Raw("GetTitleData", data));
    });
  }
  void GetContentDownloadUrl(const std::string& key, std::function<void(const std::string&)> result,
                             ErrorCallback error) override {
    Answer("GetContentDownloadUrl", key, error,
           [this, key, result] { result("file://" + (contentDir / key).string()); });
  }
  void GetUserData(const std::string& playerId, JsonCallback result, ErrorCallback error) override {
    Answer("GetUserData", playerId, error, [this, playerId, result] {
      const auto it = userData.find(playerId);
      result(Raw("GetUserData", it == userData.end() ? nlohmann::json() : it->second));
    });
  }
  void UpdateUserData(const std::map<std::string, std::string>& data, DoneCallback result,
                      ErrorCallback error) override {
    Answer("UpdateUserData", data, error, [this, data, result] {
      for (const auto& [k, v] : data) userData[loggedInPlayer][k] = v;
      result();
    });
  }
  void ExecuteFunction(const FunctionCall& call, std::function<void(const FunctionResult&)> result,
                       ErrorCallback error) override {
    nlohmann::json detail = {{"function", call.name},
                             {"argument", call.argument ? *call.argument : nlohmann::json()},
                             {"event", call.generatePlayStreamEvent},
                             {"latest", call.latestRevision}};
    Answer(call.name, detail, error, [this, call, result] {
      const auto it = functions.find(call.name);
      result(it == functions.end() ? FunctionResult{} : it->second(call));
    });
  }
  void GetUserInventory(std::function<void(const InventoryResult&)> result,
                        ErrorCallback error) override {
    Answer("GetUserInventory", nullptr, error, [this, result] { result(inventory); });
  }
  void WritePlayerEvent(const std::string& name, const std::optional<nlohmann::ordered_json>& body,
                        DoneCallback result, ErrorCallback error) override {
    Answer("WritePlayerEvent",
           {{"name", name}, {"body", body ? nlohmann::json::parse(body->dump()) : nullptr}}, error,
           result);
  }
  void GetTime(std::function<void(engine::DateTime)> result, ErrorCallback error) override {
    Answer("GetTime", nullptr, error, [result] { result(engine::DateTime::UtcNow()); });
  }
  void AndroidDevicePushNotificationRegistration(const std::string& token,
                                                 const std::string& message, DoneCallback result,
                                                 ErrorCallback error) override {
    Answer("PushRegistration", {{"token", token}, {"message", message}}, error, result);
  }

 private:
  nlohmann::json Raw(const std::string& call, nlohmann::json answer) const {
    const auto it = rawAnswers.find(call);
    return it == rawAnswers.end() ? answer : it->second;
  }
  void Answer(const std::string& name, nlohmann::json detail, const ErrorCallback& error,
              std::function<void()> success) {
    calls.push_back({name, std::move(detail)});
    std::weak_ptr<bool> alive = alive_;
    const auto failure = failures.find(name);
    if (failure != failures.end()) {
      engine::MainThreadQueue::Post([alive, error, e = failure->second] {
        if (!alive.expired() && error) error(e);
      });
      return;
    }
    engine::MainThreadQueue::Post([alive, success] {
      if (!alive.expired() && success) success();
    });
  }

  std::string titleId_;
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

class RecordingAnalytics final : public IAnalyticsService {
 public:
  std::vector<std::pair<std::string, std::vector<AnalyticsParameter>>> events;
  DependencyStatus status = DependencyStatus::Available;
  std::vector<std::function<void(const std::string&)>> tokenHandlers;
  std::vector<std::function<void(const PushMessage&)>> messageHandlers;
  std::shared_ptr<void> app = std::make_shared<int>(1);

  std::size_t Count(const std::string& name) const {
    std::size_t n = 0;
    for (const auto& e : events) n += e.first == name ? 1 : 0;
    return n;
  }
  void LogEvent(const std::string& name, const std::vector<AnalyticsParameter>& p) override {
    events.emplace_back(name, p);
  }
  // The continuation runs on a worker thread, as the real service's does.
  void CheckAndFixDependencies(std::function<void(DependencyStatus)> done) override {
    std::thread worker([done, s = status] { done(s); });
    worker.join();
  }
  std::shared_ptr<void> DefaultApp() override { return app; }
  void AddTokenReceived(std::function<void(const std::string&)> h) override {
    tokenHandlers.push_back(std::move(h));
  }
  void AddMessageReceived(std::function<void(const PushMessage&)> h) override {
    messageHandlers.push_back(std::move(h));
  }
  void SendToken(const std::string& token) {
    for (auto& h : tokenHandlers) h(token);
  }
  void SendMessage(const PushMessage& message) {
    for (auto& h : messageHandlers) h(message);
  }
};

class RecordingAdNetwork final : public IAdNetwork {
 public:
  std::vector<std::string> calls;
  std::vector<std::optional<std::string>> shown;
  std::function<void(int, const std::string&)> showFailed;
  std::function<void(const std::string&, int, const std::string&)> rewarded;

  void SetRewardedVideoListeners(
      std::function<void(int, const std::string&)> failed,
      std::function<void(const std::string&, int, const std::string&)> reward) override {
    showFailed = std::move(failed);
    rewarded = std::move(reward);
  }
  void SetConsent(bool consent) override { calls.push_back(consent ? "consent" : "no consent"); }
  void SetUserId(const std::string& id) override { calls.push_back("user " + id); }
  void Init(const std::string& key) override { calls.push_back("init " + key); }
  void ValidateIntegration() override { calls.push_back("validate"); }
  bool IsRewardedVideoAvailable() const override { return true; }
  void ShowRewardedVideo(const std::optional<std::string>& placement) override {
    shown.push_back(placement);
  }
  void OnApplicationPause(bool paused) override { calls.push_back(paused ? "pause" : "resume"); }
};

class RecordingAttribution final : public IAttributionService {
 public:
  std::vector<std::string> calls;
  void SetDevKey(const std::string& key) override { calls.push_back("key " + key); }
  void Init(const std::string& key, const std::string& receiver) override {
    calls.push_back("init " + key + " " + receiver);
  }
};

// The four doubles, installed for the lifetime of the object.
struct ScriptedServices {
  std::shared_ptr<ScriptedBackend> backend = std::make_shared<ScriptedBackend>();
  std::shared_ptr<RecordingAnalytics> analytics = std::make_shared<RecordingAnalytics>();
  std::shared_ptr<RecordingAdNetwork> ads = std::make_shared<RecordingAdNetwork>();
  std::shared_ptr<RecordingAttribution> attribution = std::make_shared<RecordingAttribution>();

  ScriptedServices() { BackendManager::InstallServices({backend, analytics, ads, attribution}); }
  ~ScriptedServices() { BackendManager::InstallServices({}); }
  ScriptedServices(const ScriptedServices&) = delete;
  ScriptedServices& operator=(const ScriptedServices&) = delete;
};

}  // namespace Orlin::Backend::Testing
