/*
 * Each operation fetches the current backend, starts a call with a success and a failure callback,
 * and returns; results reach the module's state or the player model only inside those callbacks.
 * User data and inventory use their own backend calls, while mirrors, day claims and the push
 * switch go through Run, which merges script errors with failed calls. Success callbacks that
 * touch the module are wrapped with `lifetime_`, because an answer can arrive after the call has
 * returned. Callbacks that capture only copies need no such wrapping.
 */
#include "backend/modules/user/user_module.h"

#include <utility>

#include "backend/modules/player/player_model.h"
#include "backend/modules/tracking/tracking_module.h"
#include "backend/modules/user/eco_points_text.h"
#include "backend/modules/user/progress_objects.h"
#include "engine/core/log.h"
#include "engine/runtime/number_format.h"

namespace Orlin::Backend {

namespace {

using engine::Debug;

// The backend is looked up for each call and not kept. The returned pointer is not owned, and
// callers must stop on null; the error is already logged here under the given call name.
engine::services::IGameBackend* Backend(const char* call) {
  engine::services::IGameBackend* backend = BackendServices::Current().backend.get();
  if (backend == nullptr) Debug::LogError(std::string("UserModule: no backend for ") + call);
  return backend;
}

void LogInfoWithReport(const std::string& message, const BackendError& error) {
  Debug::Log(message);
  Debug::Log(error.Report());
}

}  // namespace

// Both arguments are held by reference, so the player model and the tracking module must outlive
// this object.
UserModule::UserModule(PlayerModel& player, ITrackingModule& tracking)
    : player_(player), tracking_(tracking) {}

// Without a backend the call ends with the logged error and neither callback runs. Both callbacks
// must be callable, since they are invoked without a check.
void UserModule::Run(const std::string& name, std::optional<nlohmann::json> argument,
                     std::function<void(const nlohmann::json&)> success,
                     std::function<void(const BackendError&)> failure) {
  engine::services::IGameBackend* backend = Backend(name.c_str());
  if (backend == nullptr) return;
  // `failure` is copied into the result callback and passed again as the error callback, because
  // either route may report the failure. Moving it into the first would leave nothing for the
  // second.
  backend->ExecuteFunction(
      Function(name, std::move(argument)),
      [name, success = std::move(success), failure](const FunctionResult& outcome) {
        // The call itself can succeed while the script on the server failed, so the outcome's own
        // error has to be tested before the result is used.
        if (outcome.error) {
          failure(FromScriptError(name, *outcome.error));
          return;
        }
        // A function that returned nothing hands JSON null to `success`, so a handler must check
        // the type before reading a value.
        success(outcome.result.value_or(nlohmann::json()));
      },
      failure);
}

// ---- user data -------------------------------------------------------------------------------

void UserModule::GetUserData(const std::string& playerId) {
  engine::services::IGameBackend* backend = Backend("GetUserData");
  if (backend == nullptr) return;
  backend->GetUserData(
      playerId, {},
      WhileAlive(lifetime_,
                 [this](const engine::services::UserDataResult& result) {
                   // An empty answer is logged as an error, but data that merely lacks the eco
                   // entry leaves the balance as it is without a message.
                   if (result.data.empty()) {
                     Debug::LogError("No User Data!");
                     return;
                   }
                   const auto eco = result.data.find(
                       std::string(GameLogic::PointsTypeName(GameLogic::PointsType::Eco)));
                   if (eco == result.data.end()) return;
                   const auto points = ParseEcoPoints(eco->second);
                   // Unreadable text must not reach the points controller, so the current balance
                   // stays. A stored "1,234" passes and sets 1234.
                   if (!points) {
                     Debug::LogWarning("GetUserData: \"Eco\" is not a number: " + eco->second);
                     return;
                   }
                   Debug::Log("Current loaded eco points: " + engine::FormatNumber(*points));
                   player_.EcoPoints().SetCurrent(*points);
                 }),
      [](const BackendError& error) {
        LogInfoWithReport("Got error retrieving user data:", error);
      });
}

// Overwrites the stored eco balance with zero. The balance held in the player model is not
// touched.
void UserModule::SetUserData() {
  engine::services::IGameBackend* backend = Backend("SetUserData");
  if (backend == nullptr) return;
  backend->UpdateUserData(
      {{std::string(GameLogic::PointsTypeName(GameLogic::PointsType::Eco)), "0"}},
      [](const engine::services::EmptyResult&) { Debug::Log("Successfully updated user data"); },
      [](const BackendError& error) { LogInfoWithReport("Got error setting user data", error); });
}

// `value` is sent exactly as given. For eco points it should be text that ParseEcoPoints accepts,
// because GetUserData reads the same entry back.
void UserModule::UpdatePoints(GameLogic::PointsType type, const std::string& value) {
  engine::services::IGameBackend* backend = Backend("UpdatePoints");
  if (backend == nullptr) return;
  const std::string name(GameLogic::PointsTypeName(type));
  backend->UpdateUserData(
      {{name, value}},
      WhileAlive(
          lifetime_,
          [this, name, value](const engine::services::EmptyResult&) {
            // The event is logged only after the backend has accepted the write, so failed updates
            // do not appear as point changes. Both values are texts, for example Type "Eco" and
            // Current "1,234".
            tracking_.LogEvent("points", TrackingParameters{{"Type", name}, {"Current", value}});
          }),
      [](const BackendError& error) {
        Debug::LogError("Got error setting points data");
        Debug::LogError(error.Report());
      });
}

// ---- mirrors ---------------------------------------------------------------------------------

void UserModule::SetAnimalUserData(const std::vector<std::shared_ptr<GameData::AnimalData>>&) {}

// The list travels as a JSON string inside the argument, not as a nested array: key "itemData"
// with one item gives {"itemData": "[{\"Sort\":3,\"Level\":2}]"}. The two messages are copied into
// the callbacks, which may run after this method has returned.
void UserModule::Mirror(const std::string& function, const std::string& key,
                        const std::string& text, const std::string& done,
                        const std::string& failed) {
  Run(
      function, nlohmann::json{{key, text}}, [done](const nlohmann::json&) { Debug::Log(done); },
      [failed](const BackendError& error) { LogInfoWithReport(failed, error); });
}

// Selection and JSON text are finished before Mirror is entered, so later changes to the records
// do not affect a call in progress.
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
  engine::services::IGameBackend* backend = Backend("GetInventory");
  if (backend == nullptr) return;
  backend->GetInventory(
      WhileAlive(lifetime_,
                 [this](const engine::services::InventoryResult& result) {
                   // The cached list is replaced as a whole, which discards changes made through
                   // the mutable Inventory(). It happens before the event so that listeners
                   // already read the new items; the acorn balance is set only after them.
                   inventory_ = result.inventory;
                   onInventoryChanged_.Invoke();
                   ICurrencyModel& acorns = player_.HardCurrency();
                   acorns.SetType(CurrencyType::HardCurrency);
                   const auto hc = result.virtualCurrency.find("HC");
                   // A missing balance differs from a balance of 0: the first keeps the current
                   // acorns, the second sets them to 0.
                   if (hc == result.virtualCurrency.end()) {
                     Debug::LogWarning(
                         "GetInventory: no \"HC\" balance; the golden acorns stay as they are");
                     return;
                   }
                   acorns.SetCurrent(static_cast<double>(hc->second));
                 }),
      [](const BackendError& error) { LogInfoWithReport("Got error getting inventory", error); });
}

// ---- claims and switches ---------------------------------------------------------------------

void UserModule::ClaimAchievementReward(int id, int currentLevel, FunctionResultCallback result,
                                        ErrorCallback error) {
  // This claim does not go through Run, so a script error reaches the caller inside the
  // FunctionResult given to `result`, not through `error`. The caller has to check both.
  engine::services::IGameBackend* backend = Backend("ClaimReward");
  if (backend == nullptr) return;
  backend->ExecuteFunction(
      Function("ClaimReward", nlohmann::json{{"achievementId", id}, {"level", currentLevel}}, true),
      std::move(result), std::move(error));
}

void UserModule::ClaimTaskReward(int taskId, FunctionResultCallback result, ErrorCallback error) {
  engine::services::IGameBackend* backend = Backend("ClaimTaskReward");
  if (backend == nullptr) return;
  backend->ExecuteFunction(Function("ClaimTaskReward", nlohmann::json{{"taskId", taskId}}),
                           std::move(result), std::move(error));
}

// Reduces the possible answers to one bool. A result of {"error": 1} gives done(false), and so
// does a failed call; any other result, including the null that Run supplies for an empty answer,
// gives done(true). The callbacks hold copies of `function` and `done` and never use the module.
void UserModule::Claim(const std::string& function, std::optional<nlohmann::json> argument,
                       ClaimDone done) {
  Run(
      function, std::move(argument),
      [function, done](const nlohmann::json& result) {
        // The server refuses a claim with a result that names the error.
        if (result.is_object() && result.contains("error")) {
          Debug::LogError(function + " refused: " + result["error"].dump());
          if (done) done(false);
          return;
        }
        if (done) done(true);
      },
      [done](const BackendError& error) {
        Debug::LogError("something went wrong: " + error.name);
        Debug::LogError(error.message);
        if (done) done(false);
      });
}

void UserModule::DailyLoginClaim(ClaimDone done) {
  Claim("SetLastDailyLogin", std::nullopt, std::move(done));
}

void UserModule::DailyLoginClaimWithDay(int claimDay, ClaimDone done) {
  Claim("SetLastDailyLoginWithDay", nlohmann::json{{"day", claimDay}}, std::move(done));
}

void UserModule::DailyOfferClaim(ClaimDone done) {
  Claim("SetDailyOfferClaimed", std::nullopt, std::move(done));
}

void UserModule::ResetAchievementUserData() {
  Run(
      "ResetAchievementUserData", std::nullopt,
      [](const nlohmann::json&) { Debug::Log("Successfully Reset Achievement User Data"); },
      [](const BackendError& error) {
        LogInfoWithReport("Got error Resetting Achievement User Data", error);
      });
}

void UserModule::SetPushNotificationsEnabled(bool value, PushSettingDone done) {
  Run("SetPushNotificationsEnabled", nlohmann::json{{"pushEnabled", value}},
      WhileAlive(lifetime_,
                 [this, value, done](const nlohmann::json&) {
                   // The local switch follows the server: PushNotificationsEnabled() keeps its old
                   // value until the change is accepted, and a failed call leaves it unchanged.
                   pushNotificationsEnabled_ = value;
                   if (done) done(true);
                 }),
      [done](const BackendError& error) {
        Debug::Log("Got error setting push notifications: " + error.Report());
        if (done) done(false);
      });
}

void UserModule::GetPushNotificationsEnabled() {
  // Without a readable answer the switch counts as on.
  const auto failed = WhileAlive(lifetime_, [this](const BackendError& error) {
    Debug::Log("Got error getting push notifications: " + error.Report());
    pushNotificationsEnabled_ = true;
  });
  Run("GetPushNotificationsEnabled", std::nullopt,
      WhileAlive(lifetime_,
                 [failed, this](const nlohmann::json& result) {
                   // Reading a bool from any other JSON type would throw, and null is possible
                   // here when the function returns nothing. So null turns the switch on, while a
                   // plain false turns it off.
                   if (!result.is_boolean()) {
                     failed(
                         InvalidAnswer("GetPushNotificationsEnabled", "the result is not a bool"));
                     return;
                   }
                   pushNotificationsEnabled_ = result.get<bool>();
                 }),
      failed);
}

}  // namespace Orlin::Backend
