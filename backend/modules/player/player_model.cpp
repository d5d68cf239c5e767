/*
 * Keeps two balances current from two static events. Shop grants arrive as differences and are
 * added to a balance, while local eco-point changes arrive as new totals and replace the
 * controller's amount.
 */
#include "backend/modules/player/player_model.h"

#include "shop/shop_module.h"
#include "world/player/local_player.h"

namespace Orlin::Backend {

PlayerModel::PlayerModel()
    : hardCurrency_(std::make_unique<CurrencyModel>()),
      ecoPoints_(std::make_unique<GameLogic::PointsController>()) {}

// Members are destroyed in reverse order, so the subscriptions go before the balances their
// handlers write to.
PlayerModel::~PlayerModel() = default;

void PlayerModel::Setup(std::uint32_t maxTicks) {
  ecoPoints_->Setup(maxTicks);
  // A second configuration keeps the one set of subscriptions (released with the model).
  if (!subscriptions_.Empty()) return;
  // Subscribing twice would add each shop grant twice: 50 would count as 100.
  subscriptions_.Add(GameLogic::LocalPlayer::OnEcoPointsChanged.Subscribe(
      this, &PlayerModel::HandleEcoPointsChangedEvent));
  subscriptions_.Add(
      Shop::ShopModule::UpdateCurrency.Subscribe(this, &PlayerModel::OnUpdateCurrency));
}

void PlayerModel::HandleEcoPointsChangedEvent(double /*oldValue*/, double value) {
  ecoPoints_->SetCurrent(value);
}

void PlayerModel::OnUpdateCurrency(CurrencyType currency, double value) {
  switch (currency) {
    case CurrencyType::HardCurrency:
      hardCurrency_->SetCurrent(hardCurrency_->Current() + value);
      break;
    case CurrencyType::EcoPoints:
      ecoPoints_->SetCurrent(ecoPoints_->Current() + value);
      // This raises the local player's change event, whose handler sets the controller to the
      // local total. With both at 100, a grant of 50 gives 150 here and 150 again from the event,
      // not 200.
      GameLogic::LocalPlayer::Instance().AddEcoPoints(value);
      break;
  }
}

}  // namespace Orlin::Backend
