// The shop's confirmation dialogs: a daily animal offer, a daily consumable offer, one consumable
// of the store (the dialog stays open to buy again) and the replacement of a running consumable.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "engine/core/event.h"
#include "engine/core/object.h"
#include "engine/services/backend/backend_types.h"
#include "shop/daily_offers_data.h"
#include "shop/menus/shop_dialog.h"
#include "shop/purchase_type.h"

namespace engine {
class Button;
class Image;
class SceneNode;
class Text;
}  // namespace engine
namespace Orlin::GameData {
class ConsumableData;
}
namespace Orlin::UI {
class ProgressBar;
}

namespace Orlin::Shop {

// Both daily-offer dialogs: the offer's picture, what it gives, what is left of it and the price.
template <class T>
class DailyOfferDialogue : public ShopDialog<T> {
 public:
  engine::Ref<engine::Text> headerText, amount, costs, haves, consumableAmount;
  engine::Ref<engine::Button> confirmPurchaseButton;
  engine::Ref<engine::Image> background, frame, icon, consumableIcon;
  engine::Ref<UI::ProgressBar> progressBar;
  engine::Ref<engine::SceneNode> animalContainer, consumableContainer;

  void Show(const OfferData& offer);
  void OnConfirmClicked();
  const OfferData& Offer() const { return offerData; }

  // Raised with the item id when the backend refused a confirmed purchase (the dialog is closed
  // by then; the offers page tells the player).
  static inline engine::Event<const std::string&> OnPurchaseRefused;

 protected:
  template <class C>
  static void ReflectOfferDialog(engine::ClassBuilder<C>& b);
  void Close() override;
  virtual void Fill();
  virtual const char* TypeName() const = 0;
  virtual PurchaseType Purchase() const = 0;

  OfferData offerData;
};

class ConfirmOfferPurchaseDialogue : public DailyOfferDialogue<ConfirmOfferPurchaseDialogue> {
 public:
  ORLIN_REFLECT(ConfirmOfferPurchaseDialogue);

 protected:
  const char* TypeName() const override { return "Offer"; }
  PurchaseType Purchase() const override { return PurchaseType::Offer; }
};

class ConfirmConsumableOfferPurchaseDialogue
    : public DailyOfferDialogue<ConfirmConsumableOfferPurchaseDialogue> {
 public:
  ORLIN_REFLECT(ConfirmConsumableOfferPurchaseDialogue);

  engine::Ref<engine::Text> descriptionText;

 protected:
  void Fill() override;
  const char* TypeName() const override { return "Consumable"; }
  PurchaseType Purchase() const override { return PurchaseType::Consumable; }
};

class ConfirmConsumablePurchaseDialogue : public ShopDialog<ConfirmConsumablePurchaseDialogue> {
 public:
  ORLIN_REFLECT(ConfirmConsumablePurchaseDialogue);

  engine::Ref<engine::Text> consumableName, consumableDescription, ownedConsumableAmount,
      costAmount;
  engine::Ref<engine::Image> consumableIcon;
  engine::Ref<engine::Button> confirmPurchaseButton;
  // Shown when the backend refused the last purchase.
  engine::Ref<engine::SceneNode> purchaseFailedNotice;

  void Show(std::shared_ptr<GameData::ConsumableData> consumable,
            engine::services::StoreItem consumableOffer);
  void OnConfirmClicked();
  void HandleConsumableUpdatedEvent(const engine::services::ItemInstance& instance);
  const engine::services::StoreItem& ConsumableOffer() const { return consumableOffer; }

 protected:
  void OnCachedEnable() override;
  void OnDestroy() override;
  void Close() override;

 private:
  void RefreshOwned();

  std::shared_ptr<GameData::ConsumableData> consumableData;
  engine::services::StoreItem consumableOffer;
  bool isInitialized = false;
  engine::Subscriptions subscriptions_;
};

// Asks before a running consumable of an item is replaced; confirming runs `useConsumable`, the
// asking view's use of the new consumable.
class ConfirmConsumableReplacementDialogue
    : public ShopDialog<ConfirmConsumableReplacementDialogue> {
 public:
  ORLIN_REFLECT(ConfirmConsumableReplacementDialogue);

  engine::Ref<engine::Image> consumableIcon;
  engine::Ref<engine::Text> ownedConsumableAmount, effectDurationValue;
  engine::Ref<engine::Button> confirmReplacementButton;

  void Show(std::shared_ptr<GameData::ConsumableData> consumable,
            std::function<void()> useConsumable);
  void OnConfirmClicked();
  // The consumable's running time as minutes (and seconds): 300 reads "5 min", 90 "1:30 min",
  // 3600 "60 min".
  static std::string Duration(int seconds);

 protected:
  void Close() override;

 private:
  std::shared_ptr<GameData::ConsumableData> consumableData;
  std::function<void()> currentConsumableView;
};

}  // namespace Orlin::Shop

ORLIN_DECLARE_TYPE(Orlin::Shop::ConfirmOfferPurchaseDialogue)
ORLIN_DECLARE_TYPE(Orlin::Shop::ConfirmConsumableOfferPurchaseDialogue)
ORLIN_DECLARE_TYPE(Orlin::Shop::ConfirmConsumablePurchaseDialogue)
ORLIN_DECLARE_TYPE(Orlin::Shop::ConfirmConsumableReplacementDialogue)
