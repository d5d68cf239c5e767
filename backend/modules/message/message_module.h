// Push messaging: sets up the push service, receives the device's registration token and
// registers it with the game backend, which then addresses push messages to the player.
#pragma once

#include <atomic>
#include <memory>
#include <string>

#include "backend/modules/ports/service_ports.h"

namespace Orlin::Backend {

class IMessageModule {
 public:
  virtual ~IMessageModule() = default;
  // Stores the player id and starts the push set-up.
  virtual void Initialize(const std::string& playerId) = 0;
  // The push service, once its dependencies are resolved.
  virtual std::shared_ptr<engine::services::IAnalyticsService> App() const = 0;
  virtual bool SystemReady() const = 0;
};

class MessageModule final : public IMessageModule {
 public:
  MessageModule();
  ~MessageModule() override;
  MessageModule(const MessageModule&) = delete;
  MessageModule& operator=(const MessageModule&) = delete;

  void Initialize(const std::string& playerId) override;
  std::shared_ptr<engine::services::IAnalyticsService> App() const override;
  bool SystemReady() const override;

 private:
  // Shared with the service's continuations, which may outlive the module and run on another
  // thread; the token and message handlers hop to the main thread before touching it.
  struct State;
  std::shared_ptr<State> state_;
};

}  // namespace Orlin::Backend
