#include "backend/modules/user/user_module.h"

#include <utility>

#include "backend/modules/login/login_module.h"
#include "backend/modules/player/player_model.h"
#include "backend/modules/tracking/tracking_module.h"
#include "backend/modules/user/eco_points_text.h"
#include "backend/modules/user/progress_objects.h"
#include "engine/core/log.h"
#include "engine/runtime/number_format.h"

namespace Orlin::Backend {

namespace {

using engine::Debug;

IGameBackend* Backend(const char* call) {
  IGameBackend* backend = BackendServices::Current().backend.get();
  if (backend == nullptr) Debug::LogError(std::string("UserModule: no backend for ") + call);
  return backend;
}

void LogInfoWithReport(const std::string& message, const BackendError& error) {
  Debug::Log(message);
  Debug::Log(error.report);
}

}  // namespace

UserModule::UserModule(PlayerModel& player, ITrackingModule& tracking)
    : player_(player), tracking_(tracking) {}

void UserModule::Run(const std::string& name, std::optional<nlohmann::json> argument,
                     std::function<void(const nlohmann::json&)> success,
                     std::function<void(const BackendError&)> failure) {
  IGameBackend* backend = Backend(name.c_str());
  if (backend == nullptr) return;
  FunctionCall call;
  call.name = name;
  call.argument = std::move(argument);
  backend->ExecuteFunction(
      call,
      [name, success = std::move(success), failure](const FunctionResult& outcome) {
        if (outcome.scriptError) {
          failure(BackendError{0, "ScriptError", *outcome.scriptError,
                               name + ": " + *outcome.scriptError});
          return;
        }
        success(outcome.result);
      },
      failure);
}

// ---- user data -------------------------------------------------------------------------------

void UserModule::GetUserData(const std::string& playerId) {
  IGameBackend* backend = Backend("GetUserData");
  if (backend == nullptr) return;
  const auto failed = [](const BackendError& error) {
    LogInfoWithReport("Got error retrieving user data:", error);
  };
  backend->GetUserData(
      playerId,
      [this, failed](const nlohmann::json& data) {
        if (data.is_null() || (data.is_object() && data.empty())) {
          Debug::LogError("No User Data!");
          return;
        }
        if (!data.is_object()) {
          failed(InvalidAnswer("GetUserData", "the user data is not an object"));
          return;
        }
        const auto eco = data.find(GameLogic::PointsTypeName(GameLogic::PointsType::Eco));
        if (eco == data.end()) return;
        if (!eco->is_string()) {
          failed(InvalidAnswer("GetUserData", "\"Eco\" is not a text"));
          return;
        }
        const auto points = ParseEcoPoints(eco->get<std::string>());
        if (!points) {
          Debug::LogWarning("GetUserData: \"Eco\" is not a number: " + eco->get<std::string>());
          return;
        }
        Debug::Log("Current loaded eco points: " + engine::FormatNumber(*points));
        player_.EcoPoints().SetCurrent(*points);
      },
      failed);
}

void UserModule::SetUserData() {
  IGameBackend* backend = Backend("SetUserData");
  if (backend == nullptr) return;
  backend->UpdateUserData(
      {{std::string(GameLogic::PointsTypeName(GameLogic::PointsType::Eco)), "0"}},
      [] { Debug::Log("Successfully updated user data"); },
      [](const BackendError& error) { LogInfoWithReport("Got error setting user data", error); });
}

void UserModule::UpdatePoints(GameLogic::PointsType type, const std::string& value) {
  IGameBackend* backend = Backend("UpdatePoints");
  if (backend == nullptr) return;
  const std::string name(GameLogic::PointsTypeName(type));
  backend->UpdateUserData(
      {{name, value}},
      [this, name, value] {
        tracking_.LogEvent("points", TrackingParameters{{"Type", name}, {"Current", value}});
      },
      [](const BackendError& error) {
        Debug::LogError("Got error setting points data");
        Debug::LogError(error.report);
      });
}

// ---- mirrors ---------------------------------------------------------------------------------

void UserModule::SetAnimalUserData(const std::vector<std::shared_ptr<GameData::AnimalData>>&) {}

void UserModule::Mirror(const std::string& function, const std::string& key,
                        const std::string& text, const std::string& done,
                        const std::string& failed) {
  Run(
      function, nlohmann::json{{key, text}}, [done](const nlohmann::json&) { Debug::Log(done); },
      [failed](const BackendError& error) { LogInfoWithReport(failed, error); });
}

void UserModule::SetAnimalUserData() {
  Mirror("UpdateAnimalUserData", "animalData",
         ToJsonText(SelectAnimals(GameLogic::AnimalManager::Instance().Records())),
         "Successfully updated animals user data", "Got error setting animals user data");
}

void UserModule::SetItemUserData() {
  Mirror("UpdateItemUserData", "itemData",
         ToJsonText(SelectItems(GameLogic::ItemManager::Instance().Records())),
         "Successfully updated items user data", "Got error setting items user data");
}

void UserModule::SetTreeUserData() {
  Mirror("UpdateTreeUserData", "treeData",
         ToJsonText(SelectTrees(GameLogic::TreeManager::Instance().Records())),
         "Successfully updated tree user data", "Got error setting tree user data");
}

// ---- inventory -------------------------------------------------------------------------------

void UserModule::GetInventory() {
  IGameBackend* backend = Backend("GetInventory");
  if (backend == nullptr) return;
  backend->GetUserInventory(
      [this](const InventoryResult& result) {
        inventory_ = result.inventory;
        onInventoryChanged_.Invoke();
        ICurrencyModel& acorns = player_.HardCurrency();
        acorns.SetType(CurrencyType::HardCurrency);
        const auto hc = result.virtualCurrency.find("HC");
        if (hc == result.virtualCurrency.end()) {
          Debug::LogWarning("GetInventory: no \"HC\" balance; the golden acorns stay as they are");
          return;
        }
        acorns.SetCurrent(static_cast<double>(hc->second));
      },
      [](const BackendError& error) { LogInfoWithReport("Got error getting inventory", error); });
}

// ---- claims and switches ---------------------------------------------------------------------

void UserModule::ClaimAchievementReward(int id, int currentLevel, FunctionResultCallback result,
                                        ErrorCallback error) {
  IGameBackend* backend = Backend("ClaimReward");
  if (backend == nullptr) return;
  FunctionCall call;
  call.name = "ClaimReward";
  call.argument = nlohmann::json{{"achievementId", id}, {"level", currentLevel}};
  call.latestRevision = true;
  backend->ExecuteFunction(call, std::move(result), std::move(error));
}

void UserModule::ClaimTaskReward(int taskId, FunctionResultCallback result, ErrorCallback error) {
  IGameBackend* backend = Backend("ClaimTaskReward");
  if (backend == nullptr) return;
  FunctionCall call;
  call.name = "ClaimTaskReward";
  call.argument = nlohmann::json{{"taskId", taskId}};
  backend->ExecuteFunction(call, std::move(result), std::move(error));
}

void UserModule::Claim(const std::string& function, std::optional<nlohmann::json> argument) {
  Run(
      function, std::move(argument), [](const nlohmann::json&) {},
      [](const BackendError& error) {
        Debug::LogError("something went wrong: " + error.name);
        Debug::LogError(error.message);
      });
}

void UserModule::DailyLoginClaim() {
  Claim("SetLastDailyLogin", std::nullopt);
}

void UserModule::DailyLoginClaimWithDay(int claimDay) {
  Claim("SetLastDailyLoginWithDay", nlohmann::json{{"day", claimDay}});
}

void UserModule::DailyOfferClaim() {
  Claim("SetDailyOfferClaimed", std::nullopt);
}

void UserModule::ResetAchievementUserData() {
  Run(
      "ResetAchievementUserData", std::nullopt,
      [](const nlohmann::json&) { Debug::Log("Successfully Reset Achievement User Data"); },
      [](const BackendError& error) {
        LogInfoWithReport("Got error Resetting Achievement User Data", error);
      });
}

void UserModule::SetPushNotificationsEnabled(bool value) {
  Run(
      "SetPushNotificationsEnabled", nlohmann::json{{"pushEnabled", value}},
      [this, value](const nlohmann::json&) { pushNotificationsEnabled_ = value; },
      [](const BackendError& error) {
        Debug::Log("Got error setting push notifications: " + error.report);
      });
}

void UserModule::GetPushNotificationsEnabled() {
  // Without a readable answer the switch counts as on.
  const auto failed = [this](const BackendError& error) {
    Debug::Log("Got error getting push notifications: " + error.report);
    pushNotificationsEnabled_ = true;
  };
  Run(
      "GetPushNotificationsEnabled", std::nullopt,
      [this, failed](const nlohmann::json& result) {
        if (!result.is_boolean()) {
          failed(InvalidAnswer("GetPushNotificationsEnabled", "the result is not a bool"));
          return;
        }
        pushNotificationsEnabled_ = result.get<bool>();
      },
      failed);
}

}  // namespace Orlin::Backend
