// The shop's two currency pages: eco points for golden acorns (each bought through a
// confirmation dialog) and golden acorns for real money (bought at once through the phone
// store). Both show one `ShopCurrencyOffer` card per item of their store.
#pragma once

#include <string>
#include <vector>

#include "engine/core/event.h"
#include "engine/core/object.h"
#include "engine/services/backend/backend_types.h"
#include "foundation/core/cached_scene_behaviour.h"
#include "shop/menus/shop_dialog.h"

namespace engine {
class Button;
class Image;
class SceneNode;
class Text;
class Transform;
}  // namespace engine

namespace Orlin::Shop {

enum class CurrencyOfferType : int { BUY_ECO = 0, BUY_GOLDEN_ACORNS = 1 };

class ShopCurrencyOffer : public Quarn::CachedSceneBehaviour {
 public:
  ORLIN_REFLECT(ShopCurrencyOffer);

  engine::Event<ShopCurrencyOffer*> OnBuyButtonClicked;
  engine::Event<bool> OnPurchaseFinishedEvent;

  engine::Ref<engine::Image> offerIcon, rewardIcon, costIcon;
  engine::Ref<engine::Text> offerName, rewardAmount, costAmount;
  engine::Ref<engine::Button> buyButton;
  engine::Ref<engine::SceneNode> ecoPointCollectVfx, goldenAcornCollectVfx;

  void Initialize(engine::services::StoreItem item, CurrencyOfferType type);
  void UpdateOfferView();
  void OnBuyButtonClickedEvent();
  // Plays the collect effect of the card's kind when something was bought, then tells the page.
  void HandlePurchaseFinishedEvent(bool purchasedAnything);

  // Eco points: the tree step's points times "Multiplier"; golden acorns: "Currency". 0 when the
  // value does not read.
  double RewardAmount() const;
  int CostAmount() const;
  static constexpr const char* CurrencyKey() { return "HC"; }
  const engine::services::StoreItem& OfferData() const { return offerData; }
  CurrencyOfferType Type() const { return currencyOfferType; }
  bool IsPurchaseable() const { return isPurchaseable; }
  void SetPurchaseable(bool value) { isPurchaseable = value; }

 private:
  engine::services::StoreItem offerData;
  CurrencyOfferType currencyOfferType = CurrencyOfferType::BUY_ECO;
  bool isPurchaseable = true;
};

// The eco page: every card disabled while one purchase is under way.
class ShopEcoPointsView : public Quarn::CachedSceneBehaviour {
 public:
  ORLIN_REFLECT(ShopEcoPointsView);

  engine::Ref<engine::SceneNode> currencyOfferBlueprint;
  engine::Ref<engine::Transform> currencyOfferContainer;
  // Shown when the backend refused the last purchase.
  engine::Ref<engine::SceneNode> purchaseFailedNotice;

  const std::vector<engine::Ref<ShopCurrencyOffer>>& Offers() const { return instantiatedOffers; }
  void SetAllOffers(bool purchaseable);
  void ShowPurchaseFailed();

 protected:
  void OnCachedEnable() override;
  void OnDestroy() override;

 private:
  void HandleBuyClicked(ShopCurrencyOffer* offer);
  void HandlePurchaseFinished(bool purchased);

  bool isInitialized = false;
  std::vector<engine::Ref<ShopCurrencyOffer>> instantiatedOffers;
  engine::Subscriptions subscriptions_;
};

// The golden-acorn page: the card whose real-money purchase is pending plays its effect when
// the balance rises by its amount.
class ShopHardCurrencyView : public Quarn::CachedSceneBehaviour {
 public:
  ORLIN_REFLECT(ShopHardCurrencyView);

  engine::Ref<engine::SceneNode> currencyOfferBlueprint;
  engine::Ref<engine::Transform> currencyOfferContainer;

  const std::vector<engine::Ref<ShopCurrencyOffer>>& Offers() const { return instantiatedOffers; }
  ShopCurrencyOffer* PurchasedOffer() const { return purchasedOffer.Get(); }
  void HandleHardCurrencyChangedEvent(double previous, double current);

 protected:
  void OnCachedEnable() override;
  void OnDisable() override;
  void OnDestroy() override;

 private:
  void HandleBuyClicked(ShopCurrencyOffer* offer);

  bool isInitialized = false;
  std::vector<engine::Ref<ShopCurrencyOffer>> instantiatedOffers;
  engine::Ref<ShopCurrencyOffer> purchasedOffer;
  engine::Subscriptions subscriptions_;
};

class ConfirmCurrencyPurchaseDialogue : public ShopDialog<ConfirmCurrencyPurchaseDialogue> {
 public:
  ORLIN_REFLECT(ConfirmCurrencyPurchaseDialogue);

  engine::Ref<engine::Text> headerText, rewardAmount, costAmount;
  engine::Ref<engine::Image> offerIcon, rewardIcon, costIcon;
  engine::Ref<engine::Button> confirmPurchaseButton;
  std::string ecoOfferLocaKey = "MENU_SHOP_ECO_HEADER_LABEL";

  void Show(ShopCurrencyOffer* offer);
  void OnConfirmClicked();
  ShopCurrencyOffer* CurrencyOffer() const { return currencyOffer.Get(); }

 protected:
  void OnDisable() override;
  void Close() override;

 private:
  // Tells the card its purchase ended without one, unless it was sent.
  void FinishWithoutPurchase();

  engine::Ref<ShopCurrencyOffer> currencyOffer;
  engine::Ref<ShopEcoPointsView> page;
  bool purchaseSent = false;
};

}  // namespace Orlin::Shop

ORLIN_DECLARE_TYPE(Orlin::Shop::ShopCurrencyOffer)
ORLIN_DECLARE_TYPE(Orlin::Shop::ShopEcoPointsView)
ORLIN_DECLARE_TYPE(Orlin::Shop::ShopHardCurrencyView)
ORLIN_DECLARE_TYPE(Orlin::Shop::ConfirmCurrencyPurchaseDialogue)
