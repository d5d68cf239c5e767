// Logs the device in to the game backend, creating the account when the device has none.
#pragma once

#include <functional>
#include <string>

#include "backend/modules/ports/service_ports.h"

namespace Orlin::Backend {

struct LoginResult {
  std::string playerId;
  bool newlyCreated = false;
};

class ILoginModule {
 public:
  virtual ~ILoginModule() = default;
  // Exactly one of the callbacks runs, on a later frame. An answer without a player id or with
  // a newly-created flag that is not a bool comes to the error callback.
  virtual void Login(const std::string& titleId, std::function<void(const LoginResult&)> result,
                     ErrorCallback error) = 0;
};

class LoginModule final : public ILoginModule {
 public:
  void Login(const std::string& titleId, std::function<void(const LoginResult&)> result,
             ErrorCallback error) override;
};

// A failure made from a backend answer that the caller cannot read: the call's name and what is
// wrong, as the report.
BackendError InvalidAnswer(const std::string& call, const std::string& problem);

}  // namespace Orlin::Backend
