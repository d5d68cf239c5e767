// Keeps the player's account state on the backend in step with the game: user data (the
// eco-point balance under "Eco"), the inventory with the golden acorns, and the server functions
// that mirror progress and record claims. Failures are logged; nothing is retried.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "backend/gamedata/animal_data.h"
#include "backend/modules/ports/service_ports.h"
#include "engine/core/event.h"
#include "world/player/points_type.h"

namespace Orlin::Backend {

class PlayerModel;
class ITrackingModule;

class IUserModule {
 public:
  virtual ~IUserModule() = default;

  virtual engine::Event<>& OnInventoryChanged() = 0;
  // Reads the player's user data; a readable "Eco" sets the points controller.
  virtual void GetUserData(const std::string& playerId) = 0;
  // Writes the starting user data {"Eco": "0"}.
  virtual void SetUserData() = 0;
  // The overload with a list of animal rows: does nothing.
  virtual void SetAnimalUserData(
      const std::vector<std::shared_ptr<GameData::AnimalData>>& data) = 0;
  virtual void SetAnimalUserData() = 0;
  virtual void SetItemUserData() = 0;
  virtual void SetTreeUserData() = 0;
  virtual void GetInventory() = 0;
  // The two claims hand the backend's outcome to the caller unchanged.
  virtual void ClaimAchievementReward(int id, int currentLevel, FunctionResultCallback result,
                                      ErrorCallback error) = 0;
  virtual void ClaimTaskReward(int taskId, FunctionResultCallback result, ErrorCallback error) = 0;
  // The day-claim switches: `done` (optional) hears whether the server granted the claim; a
  // refusal (a result carrying "error", or a failed call) is logged either way.
  using ClaimDone = std::function<void(bool granted)>;
  virtual void DailyLoginClaim(ClaimDone done = nullptr) = 0;
  virtual void DailyLoginClaimWithDay(int claimDay, ClaimDone done = nullptr) = 0;
  virtual void DailyOfferClaim(ClaimDone done = nullptr) = 0;
  virtual void ResetAchievementUserData() = 0;
  // Sends the push switch; `done` (optional) hears whether the server took it.
  using PushSettingDone = std::function<void(bool succeeded)>;
  virtual void SetPushNotificationsEnabled(bool value, PushSettingDone done = nullptr) = 0;
  virtual void GetPushNotificationsEnabled() = 0;
  virtual void UpdatePoints(GameLogic::PointsType type, const std::string& value) = 0;
  virtual const std::vector<engine::services::ItemInstance>& Inventory() const = 0;
  // The cached inventory, kept in step by the inventory manager after purchases and uses.
  virtual std::vector<engine::services::ItemInstance>& Inventory() = 0;
  virtual bool PushNotificationsEnabled() const = 0;
};

class UserModule final : public IUserModule {
 public:
  UserModule(PlayerModel& player, ITrackingModule& tracking);

  engine::Event<>& OnInventoryChanged() override { return onInventoryChanged_; }
  void GetUserData(const std::string& playerId) override;
  void SetUserData() override;
  void SetAnimalUserData(const std::vector<std::shared_ptr<GameData::AnimalData>>& data) override;
  void SetAnimalUserData() override;
  void SetItemUserData() override;
  void SetTreeUserData() override;
  void GetInventory() override;
  void ClaimAchievementReward(int id, int currentLevel, FunctionResultCallback result,
                              ErrorCallback error) override;
  void ClaimTaskReward(int taskId, FunctionResultCallback result, ErrorCallback error) override;
  void DailyLoginClaim(ClaimDone done = nullptr) override;
  void DailyLoginClaimWithDay(int claimDay, ClaimDone done = nullptr) override;
  void DailyOfferClaim(ClaimDone done = nullptr) override;
  void ResetAchievementUserData() override;
  void SetPushNotificationsEnabled(bool value, PushSettingDone done = nullptr) override;
  void GetPushNotificationsEnabled() override;
  void UpdatePoints(GameLogic::PointsType type, const std::string& value) override;
  const std::vector<engine::services::ItemInstance>& Inventory() const override {
    return inventory_;
  }
  std::vector<engine::services::ItemInstance>& Inventory() override { return inventory_; }
  bool PushNotificationsEnabled() const override { return pushNotificationsEnabled_; }

 private:
  // Runs a server function whose outcome the module handles itself: a script error counts as a
  // failure.
  void Run(const std::string& name, std::optional<nlohmann::json> argument,
           std::function<void(const nlohmann::json&)> success,
           std::function<void(const BackendError&)> failure);
  void Mirror(const std::string& function, const std::string& key, const std::string& text,
              const std::string& done, const std::string& failed);
  void Claim(const std::string& function, std::optional<nlohmann::json> argument, ClaimDone done);

  PlayerModel& player_;
  ITrackingModule& tracking_;
  std::shared_ptr<const bool> lifetime_ = std::make_shared<const bool>(true);
  engine::Event<> onInventoryChanged_;
  std::vector<engine::services::ItemInstance> inventory_;
  bool pushNotificationsEnabled_ = false;
};

}  // namespace Orlin::Backend
