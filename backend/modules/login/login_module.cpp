#include "backend/modules/login/login_module.h"

#include <utility>

#include "engine/core/log.h"

namespace Orlin::Backend {

BackendError InvalidAnswer(const std::string& call, const std::string& problem) {
  BackendError error;
  error.name = "InvalidAnswer";
  error.message = call + ": " + problem;
  error.report = error.message;
  return error;
}

void LoginModule::Login(const std::string& titleId, std::function<void(const LoginResult&)> result,
                        ErrorCallback error) {
  const auto& backend = BackendServices::Current().backend;
  if (!backend) {
    engine::Debug::LogError("LoginModule: no backend to log in to");
    return;
  }
  if (backend->TitleId().empty()) backend->SetTitleId(titleId);
  backend->LoginWithAndroidDeviceId(
      backend->DeviceId(), true,
      [result = std::move(result), error](const nlohmann::json& answer) {
        const auto* playerId =
            answer.is_object() && answer.contains("PlayerId") ? &answer["PlayerId"] : nullptr;
        if (playerId == nullptr || !playerId->is_string() || playerId->get<std::string>().empty()) {
          if (error) error(InvalidAnswer("Login", "no \"PlayerId\" text in the answer"));
          return;
        }
        LoginResult login;
        login.playerId = playerId->get<std::string>();
        if (answer.contains("NewlyCreated")) {
          if (!answer["NewlyCreated"].is_boolean()) {
            if (error) error(InvalidAnswer("Login", "\"NewlyCreated\" is not a bool"));
            return;
          }
          login.newlyCreated = answer["NewlyCreated"].get<bool>();
        }
        if (result) result(login);
      },
      error);
}

}  // namespace Orlin::Backend
