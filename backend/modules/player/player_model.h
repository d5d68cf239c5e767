// What the backend knows of the player: the backend player id, the golden acorns and the points
// controller that mirrors the eco points to the backend.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "backend/modules/player/currency_model.h"
#include "engine/core/event.h"
#include "world/player/points_controller.h"

namespace Orlin::Backend {

class PlayerModel {
 public:
  PlayerModel();
  // Drops the subscriptions Setup made to the static events (the model lives for the run in the
  // game; tests make and destroy hubs).
  ~PlayerModel();
  PlayerModel(const PlayerModel&) = delete;
  PlayerModel& operator=(const PlayerModel&) = delete;

  const std::string& BackendId() const { return backendId_; }
  void SetBackendId(std::string id) { backendId_ = std::move(id); }
  ICurrencyModel& HardCurrency() { return *hardCurrency_; }
  GameLogic::IPointsController& EcoPoints() { return *ecoPoints_; }

  // Starts the points controller's tracker and subscribes to the local player's eco-point
  // changes and the shop's currency grants. Once per run.
  void Setup(std::uint32_t maxTicks);

  void HandleEcoPointsChangedEvent(double oldValue, double value);
  void OnUpdateCurrency(CurrencyType currency, double value);

 private:
  std::string backendId_;
  std::unique_ptr<ICurrencyModel> hardCurrency_;
  std::unique_ptr<GameLogic::IPointsController> ecoPoints_;
  engine::Subscriptions subscriptions_;
};

}  // namespace Orlin::Backend
