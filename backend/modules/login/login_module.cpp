/*
 * Sends the device login to the current backend and filters its answer, so that callers receive a
 * result only with a usable player id.
 */
#include "backend/modules/login/login_module.h"

#include <utility>

#include "engine/core/log.h"
#include "engine/core/system_info.h"

namespace Orlin::Backend {

void LoginModule::Login(const std::string& titleId, std::function<void(const LoginResult&)> result,
                        ErrorCallback error) {
  BackendServices& services = BackendServices::Current();
  if (!services.backend) {
    engine::Debug::LogError("LoginModule: no backend to log in to");
    return;
  }
  // A title id already configured on the services wins over the argument.
  if (services.titleId.empty()) services.titleId = titleId;
  // The error callback is copied into the lambda because it is also passed on for failed requests.
  services.backend->LoginWithDeviceId(
      engine::SystemInfo::DeviceUniqueIdentifier(), true,
      [result = std::move(result), error](const LoginResult& login) {
        if (login.playerId.empty()) {
          if (error) error(InvalidAnswer("Login", "the answer has no player id"));
          return;
        }
        if (result) result(login);
      },
      error);
}

}  // namespace Orlin::Backend
