/*
 * Opens the shop's confirmation dialogs, fills them from the offer or consumable handed to Show,
 * and turns a confirm click into a backend purchase or into a callback of the asking view. Show
 * connects the confirm button and stores its arguments in members; the click handler later reads
 * those members, so they must be set before the player can confirm. The two daily-offer dialogs
 * share one template and differ in their fill step, type name and purchase type. Both kinds of
 * purchase compare the golden acorns with the price at the click and save the game once the
 * backend accepts.
 */
#include "shop/menus/confirm_dialogs.h"

#include "backend/art/utilities.h"
#include "backend/formatting/currency_utilities.h"
#include "backend/gamedata/booster_data.h"
#include "engine/core/scene_node.h"
#include "engine/ui/controls/button.h"
#include "engine/ui/graphics/image.h"
#include "engine/ui/text/text.h"
#include "hud/widgets/progress_bar.h"
#include "shop/menus/offer_slot.h"
#include "shop/shop_module.h"
#include "world/inventory/inventory_manager.h"
#include "world/time/orlin_time_manager.h"

ORLIN_CLASS(Orlin::Shop::ConfirmOfferPurchaseDialogue, "Orlin.Shop.ConfirmOfferPurchaseDialogue")
ORLIN_CLASS(Orlin::Shop::ConfirmConsumableOfferPurchaseDialogue,
            "Orlin.Shop.ConfirmConsumableOfferPurchaseDialogue")
ORLIN_CLASS(Orlin::Shop::ConfirmConsumablePurchaseDialogue,
            "Orlin.Shop.ConfirmConsumablePurchaseDialogue")
ORLIN_CLASS(Orlin::Shop::ConfirmConsumableReplacementDialogue,
            "Orlin.Shop.ConfirmConsumableReplacementDialogue")

namespace Orlin::Shop {

using namespace Screens;

namespace {
constexpr const char* kConsumableIcons = "AssetBundles/consumableoffericons";

// Success callback of the purchases in the dialogs. The result itself is not needed: the save
// covers the whole game state, whatever was bought.
void SaveNow(const engine::services::PurchaseResult&) {
  GameLogic::OrlinTimeManager::Instance().SaveEverything(true);
}
std::string Owned(int id) {
  return CurrencyUtilities::CurrencyToString(
      GameLogic::InventoryManager::Instance().GetConsumableAmountById(id));
}
}  // namespace

// ---- The daily-offer dialogs

template <class T>
template <class C>
void DailyOfferDialogue<T>::ReflectOfferDialog(engine::ClassBuilder<C>& b) {
  // The fields belong to the template base but are registered through C, the concrete dialog, so
  // each dialog's own class description contains them. The "template" keyword is required because
  // the builder's type depends on C.
  C::ReflectGameDialog(b);
  b.template Field<&C::headerText>("headerText")
      .template Field<&C::confirmPurchaseButton>("confirmPurchaseButton")
      .template Field<&C::background>("background")
      .template Field<&C::frame>("frame")
      .template Field<&C::icon>("icon")
      .template Field<&C::amount>("amount")
      .template Field<&C::progressBar>("progressBar")
      .template Field<&C::costs>("costs")
      .template Field<&C::haves>("haves")
      .template Field<&C::animalContainer>("animalContainer")
      .template Field<&C::consumableContainer>("consumableContainer")
      .template Field<&C::consumableIcon>("consumableIcon")
      .template Field<&C::consumableAmount>("consumableAmount");
}

void ConfirmOfferPurchaseDialogue::Reflect(engine::ClassBuilder<ConfirmOfferPurchaseDialogue>& b) {
  ReflectOfferDialog(b);
}

void ConfirmConsumableOfferPurchaseDialogue::Reflect(
    engine::ClassBuilder<ConfirmConsumableOfferPurchaseDialogue>& b) {
  ReflectOfferDialog(b);
  ORLIN_FIELDS(b, descriptionText)
}

template <class T>
void DailyOfferDialogue<T>::Show(const OfferData& offer) {
  // The base class depends on T, so its members are only found through "this->". Both images start
  // disabled so that the picture of the previously shown offer does not appear beside the new
  // texts.
  this->OpenFrame();
  if (icon) icon->SetEnabled(false);
  if (consumableIcon) consumableIcon->SetEnabled(false);
  if (confirmPurchaseButton) {
    // The dialog object is reused. Clearing first leaves exactly one handler even if Show runs
    // twice without a Close between, otherwise one click could send two purchases.
    confirmPurchaseButton->onClick.Clear();
    confirmPurchaseButton->onClick.Add(this, &DailyOfferDialogue<T>::OnConfirmClicked);
  }
  // Fill and OnConfirmClicked read the member, not the parameter, so the copy has to come first.
  // Fill is virtual: for the consumable offer dialog this call also writes the description.
  offerData = offer;
  Fill();
  StartLayoutRefresh(*this);
  LogTransactionRequested(TypeName(), offer.ItemId);
}

template <class T>
void DailyOfferDialogue<T>::Fill() {
  // Shows what is left against the total: with 5 available and 2 bought the text starts with
  // "3/5", followed by the localized label.
  SetText(haves.Get(), std::to_string(offerData.Available - offerData.Bought) + "/" +
                           std::to_string(offerData.Available) + " " +
                           Localized("SHOP_OFFER_AVAILABLE_LEFT"));
  // Bundles this dialog's widgets for FillOfferSlot. The values are matched by position, so their
  // order must follow the members of OfferSlot.
  OfferSlot slot{headerText.Get(),  frame.Get(), icon,           amount.Get(),
                 progressBar.Get(), costs.Get(), consumableIcon, consumableAmount.Get()};
  const OfferKind kind = KindOf(offerData);
  if (kind == OfferKind::Consumable) {
    SetShown(animalContainer.Get(), false);
    // The slot gives up the header because the dialog writes its own: offer number 3 uses the key
    // MENU_SHOP_OFFER_CONSUMABLE_3_NAME.
    slot.header = nullptr;
    SetText(headerText.Get(), Localized("MENU_SHOP_OFFER_CONSUMABLE_" +
                                        std::to_string(OfferNumber(offerData)) + "_NAME"));
    FillOfferSlot(offerData, slot);
    SetShown(icon.Get(), true);
    SetShown(frame.Get(), true);
    SetShown(progressBar.Get(), false);
    SetShown(consumableContainer.Get(), true);
  } else if (kind == OfferKind::Animal) {
    // Each branch sets both containers and the progress bar, since the same dialog may have shown
    // the other kind of offer before.
    SetShown(consumableContainer.Get(), false);
    FillOfferSlot(offerData, slot);
    SetShown(icon.Get(), true);
    SetShown(frame.Get(), true);
    SetShown(progressBar.Get(), true);
    SetShown(animalContainer.Get(), true);
  }
}

void ConfirmConsumableOfferPurchaseDialogue::Fill() {
  // The qualified name calls the shared version directly; an unqualified Fill() would call this
  // override again without end.
  DailyOfferDialogue<ConfirmConsumableOfferPurchaseDialogue>::Fill();
  if (KindOf(offerData) == OfferKind::Consumable)
    SetText(descriptionText.Get(),
            Localized("MENU_SHOP_OFFER_CONSUMABLE_" + std::to_string(OfferNumber(offerData)) +
                      "_DESCRIPTION"));
}

template <class T>
void DailyOfferDialogue<T>::OnConfirmClicked() {
  // The balance is checked at the click, as it may have changed since the dialog opened. With too
  // few acorns, or without a shop, the click does nothing and the dialog stays open.
  IShopModule* shop = ShopService();
  const int price = OfferPrice(offerData);
  if (!shop || GoldenAcorns() < price) return;
  // A refusal reaches the player through the offers page; a purchase is stored at once.
  const std::string itemId = offerData.ItemId;
  // The refusal callback captures a copy of the item id and not the dialog, which may be closed or
  // already show another offer when the answer arrives.
  shop->Purchase(itemId, ShopModule::kHardCurrency, price, Purchase(), &SaveNow,
                 [itemId](const Backend::BackendError&) { OnPurchaseRefused.Invoke(itemId); });
  PressBack();
}

template <class T>
void DailyOfferDialogue<T>::Close() {
  if (confirmPurchaseButton) confirmPurchaseButton->onClick.Clear();
  this->Hide(nullptr);
}

// The template's member functions are defined in this source file, so both versions are
// instantiated here for other sources to link against. A further daily-offer dialog needs its own
// line.
template class DailyOfferDialogue<ConfirmOfferPurchaseDialogue>;
template class DailyOfferDialogue<ConfirmConsumableOfferPurchaseDialogue>;

// ---- ConfirmConsumablePurchaseDialogue

void ConfirmConsumablePurchaseDialogue::Reflect(
    engine::ClassBuilder<ConfirmConsumablePurchaseDialogue>& b) {
  ReflectGameDialog(b);
  ORLIN_FIELDS(b, consumableName, consumableDescription, consumableIcon, ownedConsumableAmount,
               costAmount, confirmPurchaseButton, purchaseFailedNotice)
}

void ConfirmConsumablePurchaseDialogue::OnCachedEnable() {
  // Enabling happens again each time the dialog is shown, but the subscription lasts until
  // OnDestroy, so it must be made only once.
  if (isInitialized) return;
  isInitialized = true;
  subscriptions_.Add(ShopModule::UpdateConsumable.Subscribe(
      this, &ConfirmConsumablePurchaseDialogue::HandleConsumableUpdatedEvent));
}

void ConfirmConsumablePurchaseDialogue::OnDestroy() {
  subscriptions_.Clear();
  ShopDialog<ConfirmConsumablePurchaseDialogue>::OnDestroy();
}

void ConfirmConsumablePurchaseDialogue::Show(std::shared_ptr<GameData::ConsumableData> consumable,
                                             engine::services::StoreItem offer) {
  // Returns before the frame opens, so the steps below can use the consumable without further
  // checks.
  if (!consumable) return;
  OpenFrame();
  if (consumableIcon) consumableIcon->SetEnabled(false);
  if (confirmPurchaseButton) {
    // Takes off only this dialog's own handler before adding it again, so repeated calls of Show
    // do not stack it and other listeners of the button stay.
    confirmPurchaseButton->onClick.Remove(this,
                                          &ConfirmConsumablePurchaseDialogue::OnConfirmClicked);
    confirmPurchaseButton->onClick.Add(this, &ConfirmConsumablePurchaseDialogue::OnConfirmClicked);
  }
  // After these moves the parameters are spent; everything below has to read the members.
  consumableData = std::move(consumable);
  consumableOffer = std::move(offer);
  // A refusal shown for an earlier purchase must not greet the player on the next opening.
  SetShown(purchaseFailedNotice.Get(), false);
  const std::string id = std::to_string(consumableData->ID);
  SetText(consumableName.Get(), Localized("MENU_SHOP_OFFER_CONSUMABLE_" + id + "_NAME"));
  SetText(consumableDescription.Get(),
          Localized("MENU_SHOP_OFFER_CONSUMABLE_" + id + "_DESCRIPTION"));
  LoadIcon(&Utilities::GetConsumableOfferIconById, "CONSUMABLE_" + id + "_OfferIcon",
           kConsumableIcons, consumableIcon);
  RefreshOwned();
  SetText(costAmount.Get(), CurrencyUtilities::CurrencyToString(AcornPrice(consumableOffer)));
  StartLayoutRefresh(*this);
  LogTransactionRequested("Consumable", consumableOffer.itemId);
}

void ConfirmConsumablePurchaseDialogue::RefreshOwned() {
  if (consumableData) SetText(ownedConsumableAmount.Get(), Owned(consumableData->ID));
}

// Unlike the daily-offer dialogs this does not press back after sending, so the player can confirm
// again; each click repeats the price check and hides the last refusal.
void ConfirmConsumablePurchaseDialogue::OnConfirmClicked() {
  IShopModule* shop = ShopService();
  const int price = AcornPrice(consumableOffer);
  if (!shop || !consumableData || GoldenAcorns() < price) return;
  SetShown(purchaseFailedNotice.Get(), false);
  // The callback holds its own reference to the notice instead of the dialog, and tests it when
  // the refusal arrives.
  engine::Ref<engine::SceneNode> notice = purchaseFailedNotice;
  shop->Purchase(consumableOffer.itemId, ShopModule::kHardCurrency, price, PurchaseType::Consumable,
                 &SaveNow, [notice](const Backend::BackendError&) {
                   if (notice) notice->SetActive(true);
                 });
}

void ConfirmConsumablePurchaseDialogue::HandleConsumableUpdatedEvent(
    const engine::services::ItemInstance& instance) {
  // Updates of other items are ignored. Before the first Show there is no consumable, and
  // RefreshOwned then does nothing.
  if (instance.itemId == consumableOffer.itemId) RefreshOwned();
}

void ConfirmConsumablePurchaseDialogue::Close() {
  if (confirmPurchaseButton)
    confirmPurchaseButton->onClick.Remove(this,
                                          &ConfirmConsumablePurchaseDialogue::OnConfirmClicked);
  Hide(nullptr);
}

// ---- ConfirmConsumableReplacementDialogue

void ConfirmConsumableReplacementDialogue::Reflect(
    engine::ClassBuilder<ConfirmConsumableReplacementDialogue>& b) {
  ReflectGameDialog(b);
  ORLIN_FIELDS(b, consumableIcon, ownedConsumableAmount, effectDurationValue,
               confirmReplacementButton)
}

// Seconds below 10 get a leading zero: 65 gives 1 minute and 5 left over, so "1:05 min". Below a
// minute the zero stays, as in "0:45 min", and hours are not split off.
std::string ConfirmConsumableReplacementDialogue::Duration(int seconds) {
  const int minutes = seconds / 60, rest = seconds % 60;
  std::string text = std::to_string(minutes);
  if (rest > 0) text += (rest < 10 ? ":0" : ":") + std::to_string(rest);
  return text + " min";
}

void ConfirmConsumableReplacementDialogue::Show(
    std::shared_ptr<GameData::ConsumableData> consumable, std::function<void()> useConsumable) {
  if (!consumable) return;
  OpenFrame();
  if (confirmReplacementButton) {
    confirmReplacementButton->onClick.Remove(
        this, &ConfirmConsumableReplacementDialogue::OnConfirmClicked);
    confirmReplacementButton->onClick.Add(this,
                                          &ConfirmConsumableReplacementDialogue::OnConfirmClicked);
  }
  consumableData = std::move(consumable);
  currentConsumableView = std::move(useConsumable);
  const std::string id = std::to_string(consumableData->ID);
  LoadIcon(&Utilities::GetConsumableOfferIconById, "CONSUMABLE_" + id + "_OfferIcon",
           kConsumableIcons, consumableIcon);
  SetText(ownedConsumableAmount.Get(), Owned(consumableData->ID));
  SetText(effectDurationValue.Get(), Duration(consumableData->Time));
  StartLayoutRefresh(*this);
}

void ConfirmConsumableReplacementDialogue::OnConfirmClicked() {
  // Works on a copy because Close empties the member; if the callback led to the dialog closing,
  // the function would otherwise be destroyed while it runs.
  const auto use = currentConsumableView;
  if (use) use();
  PressBack();
}

void ConfirmConsumableReplacementDialogue::Close() {
  if (confirmReplacementButton)
    confirmReplacementButton->onClick.Remove(
        this, &ConfirmConsumableReplacementDialogue::OnConfirmClicked);
  // Drops the callback together with whatever it captured, so nothing of the asking view is held
  // while the dialog is closed.
  currentConsumableView = nullptr;
  Hide(nullptr);
}

}  // namespace Orlin::Shop
