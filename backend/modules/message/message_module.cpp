/*
 * Sets up push messaging in stages: Initialize stores the player id and starts a dependency check,
 * whose success subscribes to the token and message events. A token together with the player id is
 * then registered with the backend. All of this works on a shared State that callbacks hold
 * weakly, so they can find out that the module is gone.
 */
#include "backend/modules/message/message_module.h"

#include <mutex>
#include <utility>

#include "engine/core/log.h"
#include "engine/core/main_thread_queue.h"

namespace Orlin::Backend {

// Separate from the module so that a late callback has something valid to test. Whoever locks the
// weak pointer may keep it alive a little longer than the module.
struct MessageModule::State {
  // Main thread only.
  std::string token;
  std::string playerId;
  // Cleared by the module's destructor; a callback holding the state at that moment sees it and
  // stops.
  bool alive = true;
  // The subscriptions to the push service's events, dropped with the module.
  std::weak_ptr<engine::services::IAnalyticsService> service;
  engine::EventHandle tokenHandle;
  engine::EventHandle messageHandle;
  // Written by the dependency check's continuation.
  mutable std::mutex appMutex;
  std::shared_ptr<engine::services::IAnalyticsService> app;
  // Atomic, so SystemReady needs no lock.
  std::atomic<bool> systemReady{false};

  // A new token replaces the old one and is registered again. The token itself is kept out of the
  // log.
  static void OnTokenReceived(const std::shared_ptr<State>& state, const std::string& token) {
    if (!state->alive) return;
    engine::Debug::Log("Backend: Received Registration Token");
    state->token = token;
    RegisterForPush(state);
  }

  // Does nothing until both token and player id are known. The answer callbacks capture nothing,
  // so they may run after the module is gone.
  static void RegisterForPush(const std::shared_ptr<State>& state) {
    if (state->token.empty() || state->playerId.empty()) return;
    const auto& backend = BackendServices::Current().backend;
    if (!backend) {
      engine::Debug::LogError("MessageModule: no backend for the push registration");
      return;
    }
    backend->RegisterAndroidPush(
        state->token, "Push notifications registered successfully",
        [](const engine::services::EmptyResult&) {
          engine::Debug::Log("Backend: Push Registration Successful");
        },
        [](const BackendError& error) {
          engine::Debug::Log("Backend: api error: " + error.Report());
        });
  }

  static void OnMessageReceived(const engine::services::PushMessage& message) {
    engine::Debug::Log("Backend: Received a new message from: " + message.from);
    if (!message.data.empty()) {
      engine::Debug::Log("Backend: Received a message with data:");
      for (const auto& [key, value] : message.data)
        engine::Debug::Log("Backend data element: " + key + "," + value);
    }
    if (message.notification) engine::Debug::Log("Backend: Received a notification:");
  }
};

MessageModule::MessageModule() : state_(std::make_shared<State>()) {}

// If the subscriptions were never made, the weak service pointer is empty and there is nothing to
// remove.
MessageModule::~MessageModule() {
  state_->alive = false;
  if (const auto push = state_->service.lock()) {
    push->TokenReceived.Remove(state_->tokenHandle);
    push->MessageReceived.Remove(state_->messageHandle);
  }
}

std::shared_ptr<engine::services::IAnalyticsService> MessageModule::App() const {
  const std::lock_guard lock(state_->appMutex);
  return state_->app;
}

bool MessageModule::SystemReady() const {
  return state_->systemReady.load();
}

void MessageModule::Initialize(const std::string& playerId) {
  // Stored before the check starts, because a token arriving later is registered with this id in
  // place.
  state_->playerId = playerId;
  const std::shared_ptr<engine::services::IAnalyticsService> service =
      BackendServices::Current().analytics;
  if (!service) {
    engine::Debug::LogError("MessageModule: no push service");
    return;
  }
  // Weak pointers, since the service keeps these callbacks: strong ones would hold the state, and
  // the service itself, alive through its own handlers.
  std::weak_ptr<State> weak = state_;
  std::weak_ptr<engine::services::IAnalyticsService> weakService = service;
  service->CheckAndFixDependencies([weak, weakService](engine::services::DependencyStatus status) {
    // The check may complete on a worker thread; the subscriptions are made on the main thread,
    // where the service raises its events.
    auto resolved = [weak, weakService, status] {
      const auto state = weak.lock();
      const auto push = weakService.lock();
      // Checked again here, because the module or service may have gone while the posted call was
      // waiting.
      if (!state || !state->alive || !push) return;
      const std::string name(engine::services::DependencyStatusName(status));
      if (status != engine::services::DependencyStatus::Available) {
        engine::Debug::LogError("Could not resolve all push dependencies: " + name);
        return;
      }
      {
        // The service is published before systemReady becomes true, so a caller that sees true
        // also gets a service from App.
        const std::lock_guard lock(state->appMutex);
        state->app = push;
      }
      engine::Debug::Log("All push dependencies resolved: " + name);
      state->systemReady = true;
      state->tokenHandle = push->TokenReceived.Add(
          [weak](engine::services::IAnalyticsService*, const std::string& token) {
            if (const auto s = weak.lock()) State::OnTokenReceived(s, token);
          });
      state->messageHandle = push->MessageReceived.Add(
          [weak](engine::services::IAnalyticsService*, const engine::services::PushMessage& m) {
            if (const auto s = weak.lock(); s && s->alive) State::OnMessageReceived(m);
          });
      // Remembers where the two handles belong, for the destructor to remove them.
      state->service = push;
    };
    // Already on the main thread, the subscriptions are made at once, without waiting for the
    // queue.
    if (engine::MainThreadQueue::IsMainThread()) {
      resolved();
    } else {
      engine::MainThreadQueue::Post(std::move(resolved));
    }
  });
}

}  // namespace Orlin::Backend
