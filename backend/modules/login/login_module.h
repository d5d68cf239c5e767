// Logs the device in to the game backend, creating the account when the device has none.
#pragma once

#include <functional>
#include <string>

#include "backend/modules/ports/service_ports.h"

namespace Orlin::Backend {

using engine::services::LoginResult;

class ILoginModule {
 public:
  virtual ~ILoginModule() = default;
  // Exactly one of the callbacks runs, on a later frame. An answer without a player id comes
  // to the error callback.
  virtual void Login(const std::string& titleId, std::function<void(const LoginResult&)> result,
                     ErrorCallback error) = 0;
};

class LoginModule final : public ILoginModule {
 public:
  void Login(const std::string& titleId, std::function<void(const LoginResult&)> result,
             ErrorCallback error) override;
};

}  // namespace Orlin::Backend
