#include "backend/modules/message/message_module.h"

#include <mutex>
#include <utility>

#include "engine/core/log.h"
#include "engine/core/main_thread_queue.h"

namespace Orlin::Backend {

struct MessageModule::State {
  // Main thread only.
  std::string token;
  std::string playerId;
  bool alive = true;
  // Written by the dependency check's continuation.
  mutable std::mutex appMutex;
  std::shared_ptr<void> app;
  std::atomic<bool> systemReady{false};

  static void OnTokenReceived(const std::shared_ptr<State>& state, const std::string& token) {
    if (!state->alive) return;
    engine::Debug::Log("Backend: Received Registration Token");
    state->token = token;
    RegisterForPush(state);
  }

  static void RegisterForPush(const std::shared_ptr<State>& state) {
    if (state->token.empty() || state->playerId.empty()) return;
    const auto& backend = BackendServices::Current().backend;
    if (!backend) {
      engine::Debug::LogError("MessageModule: no backend for the push registration");
      return;
    }
    backend->AndroidDevicePushNotificationRegistration(
        state->token, "Push notifications registered successfully",
        [] { engine::Debug::Log("Backend: Push Registration Successful"); },
        [](const BackendError& error) {
          engine::Debug::Log("Backend: api error: " + error.report);
        });
  }

  static void OnMessageReceived(const PushMessage& message) {
    engine::Debug::Log("Backend: Received a new message from: " + message.from);
    if (!message.data.empty()) {
      engine::Debug::Log("Backend: Received a message with data:");
      for (const auto& [key, value] : message.data)
        engine::Debug::Log("Backend data element: " + key + "," + value);
    }
    if (message.hasNotification) engine::Debug::Log("Backend: Received a notification:");
  }
};

MessageModule::MessageModule() : state_(std::make_shared<State>()) {}

MessageModule::~MessageModule() {
  state_->alive = false;
}

std::shared_ptr<void> MessageModule::App() const {
  const std::lock_guard lock(state_->appMutex);
  return state_->app;
}

bool MessageModule::SystemReady() const {
  return state_->systemReady.load();
}

void MessageModule::Initialize(const std::string& playerId) {
  state_->playerId = playerId;
  const std::shared_ptr<IAnalyticsService> service = BackendServices::Current().analytics;
  if (!service) {
    engine::Debug::LogError("MessageModule: no push service");
    return;
  }
  std::weak_ptr<State> weak = state_;
  std::weak_ptr<IAnalyticsService> weakService = service;
  service->CheckAndFixDependencies([weak, weakService](DependencyStatus status) {
    const auto state = weak.lock();
    const auto push = weakService.lock();
    if (!state || !push) return;
    if (status != DependencyStatus::Available) {
      engine::Debug::LogError(std::string("Could not resolve all push dependencies: ") +
                              DependencyStatusName(status));
      return;
    }
    {
      const std::lock_guard lock(state->appMutex);
      state->app = push->DefaultApp();
    }
    engine::Debug::Log(std::string("All push dependencies resolved: ") +
                       DependencyStatusName(status));
    state->systemReady = true;
    // The push events may come on any thread; the handling runs on the main thread.
    push->AddTokenReceived([weak](const std::string& token) {
      engine::MainThreadQueue::Post([weak, token] {
        if (const auto s = weak.lock()) State::OnTokenReceived(s, token);
      });
    });
    push->AddMessageReceived([weak](const PushMessage& message) {
      engine::MainThreadQueue::Post([weak, message] {
        if (const auto s = weak.lock(); s && s->alive) State::OnMessageReceived(message);
      });
    });
  });
}

}  // namespace Orlin::Backend
