/*
 * Builds the cards of the eco point page and the golden acorn page from the store's items and
 * follows a purchase from the buy click to its end. Cards only raise events; their page decides
 * what a click means. The eco page opens the confirmation dialog and blocks its cards meanwhile,
 * and the dialog reports the outcome back through the card. The golden acorn page hands the item
 * to the store controller, remembers the card and recognises the finished purchase by the change
 * of the balance.
 */
#include "shop/menus/currency_pages.h"

#include "backend/art/utilities.h"
#include "backend/formatting/currency_utilities.h"
#include "backend/hub/backend_manager.h"
#include "engine/core/log.h"
#include "engine/core/scene_node.h"
#include "engine/core/transform.h"
#include "engine/ui/controls/button.h"
#include "engine/ui/graphics/image.h"
#include "engine/ui/text/text.h"
#include "foundation/pools/scene_node_pool.h"
#include "shop/catalog_values.h"
#include "shop/menus/shop_ui.h"
#include "shop/shop_module.h"
#include "ui_framework/menus/menu_manager.h"
#include "world/time/orlin_time_manager.h"

ORLIN_CLASS(Orlin::Shop::ShopCurrencyOffer, "Orlin.Shop.ShopCurrencyOffer")
ORLIN_CLASS(Orlin::Shop::ShopEcoPointsView, "Orlin.Shop.ShopEcoPointsView")
ORLIN_CLASS(Orlin::Shop::ShopHardCurrencyView, "Orlin.Shop.ShopHardCurrencyView")
ORLIN_CLASS(Orlin::Shop::ConfirmCurrencyPurchaseDialogue,
            "Orlin.Shop.ConfirmCurrencyPurchaseDialogue")

namespace Orlin::Shop {

using namespace Screens;

namespace {
constexpr const char* kOfferIcons = "AssetBundles/offericons";

// The enum's number is the key for the art lookup. Without an art instance the result is null.
SpritePtr CurrencyIcon(CurrencyOfferType type) {
  Utilities* art = Utilities::Instance();
  return art ? art->GetCurrencyIconByType(static_cast<int>(type)) : nullptr;
}
SpritePtr AcornIcon() {
  return CurrencyIcon(CurrencyOfferType::BUY_GOLDEN_ACORNS);
}

// One pooled card per item of the store, under the container.
std::vector<engine::Ref<ShopCurrencyOffer>> MakeCards(
    const engine::Ref<engine::SceneNode>& blueprint, const engine::Ref<engine::Transform>& parent,
    const std::string& store, CurrencyOfferType type) {
  std::vector<engine::Ref<ShopCurrencyOffer>> cards;
  IShopModule* shop = ShopService();
  // Without a shop, blueprint or container the page simply gets no cards; the callers' loops then
  // have nothing to do.
  if (!shop || !blueprint || !parent) return cards;
  for (const auto& item : shop->GetStore(store)) {
    engine::SceneNode* copy = Quarn::SceneNodePool::Instantiate(
        blueprint.Get(), parent->Node(), std::nullopt, std::nullopt, glm::vec3(1.0f));
    auto* card = copy ? copy->GetComponent<ShopCurrencyOffer>() : nullptr;
    // Copies without the card component are left out of the list, so the pages can subscribe to
    // each returned card without a null test.
    if (!card) continue;
    copy->SetActive(true);
    card->Initialize(item, type);
    cards.emplace_back(card);
  }
  return cards;
}
}  // namespace

// ---- ShopCurrencyOffer

void ShopCurrencyOffer::Reflect(engine::ClassBuilder<ShopCurrencyOffer>& b) {
  ORLIN_FIELDS(b, offerIcon, rewardIcon, costIcon, offerName, rewardAmount, costAmount, buyButton,
               ecoPointCollectVfx, goldenAcornCollectVfx)
}

void ShopCurrencyOffer::Initialize(engine::services::StoreItem item, CurrencyOfferType type) {
  // The data and type must be stored before the first draw, which reads both. The click handler is
  // added without removing an earlier one, so a card is meant to be initialized once.
  offerData = std::move(item);
  currencyOfferType = type;
  UpdateOfferView();
  if (buyButton) buyButton->onClick.Add(this, &ShopCurrencyOffer::OnBuyButtonClickedEvent);
}

// Eco offers have their amount worked out by the shop module, golden acorn offers carry it as
// "Currency" in the item's custom data. A missing value counts as 0.
double ShopCurrencyOffer::RewardAmount() const {
  if (currencyOfferType == CurrencyOfferType::BUY_ECO)
    return ShopModule::EcoAmount(offerData.customData, offerData.itemId).value_or(0);
  return CustomDataNumber(offerData.customData, "Currency", offerData.itemId).value_or(0);
}

int ShopCurrencyOffer::CostAmount() const {
  return AcornPrice(offerData);
}

void ShopCurrencyOffer::UpdateOfferView() {
  LoadIcon(&Utilities::GetOfferIconById, Upper(offerData.itemId) + "_OfferIcon", kOfferIcons,
           offerIcon);
  SetIcon(rewardIcon.Get(), CurrencyIcon(currencyOfferType));
  SetText(rewardAmount.Get(), CurrencyUtilities::CurrencyToString(RewardAmount()));
  // Golden acorns are paid with real money: the card shows a name and the controller's localized
  // price, or an empty price without a controller. The acorn balance plays no part here.
  if (currencyOfferType == CurrencyOfferType::BUY_GOLDEN_ACORNS) {
    SetText(offerName.Get(), Localized("MENU_SHOP_OFFER_" + Upper(offerData.itemId)));
    SetShown(offerName.Get(), true);
    SetShown(costIcon.Get(), false);
    IShopModule* shop = ShopService();
    const auto controller = shop ? shop->Controller() : nullptr;
    SetText(costAmount.Get(),
            controller ? controller->GetLocalizedPrizeOfProduct(offerData.itemId) : "");
  } else {
    SetText(offerName.Get(), "");
    SetShown(offerName.Get(), false);
    SetIcon(costIcon.Get(), AcornIcon());
    SetShown(costIcon.Get(), true);
    SetText(costAmount.Get(), CurrencyUtilities::CurrencyToString(CostAmount()));
    // The button needs both enough acorns and the page's permission: at a cost of 50 it is off
    // with 40 acorns, and also with 100 while the page blocks its cards.
    SetInteractable(buyButton.Get(), GoldenAcorns() >= CostAmount() && isPurchaseable);
  }
  StartLayoutRefresh(*this);
}

void ShopCurrencyOffer::OnBuyButtonClickedEvent() {
  OnBuyButtonClicked.Invoke(this);
}

void ShopCurrencyOffer::HandlePurchaseFinishedEvent(bool purchasedAnything) {
  if (purchasedAnything) {
    // The effect matches the currency gained and starts at the offer's picture. If the menu
    // manager, effect or picture is absent only the effect is skipped; the event below is raised
    // either way.
    engine::SceneNode* effect = currencyOfferType == CurrencyOfferType::BUY_GOLDEN_ACORNS
                                    ? goldenAcornCollectVfx.Get()
                                    : ecoPointCollectVfx.Get();
    Quarn::MenuManager* menus = Quarn::MenuManager::Instance();
    if (menus && effect && offerIcon)
      menus->PlayUiVfx(effect, offerIcon->Node()->GetTransform()->Position());
  }
  OnPurchaseFinishedEvent.Invoke(purchasedAnything);
}

// ---- ShopEcoPointsView

void ShopEcoPointsView::Reflect(engine::ClassBuilder<ShopEcoPointsView>& b) {
  ORLIN_FIELDS(b, currencyOfferBlueprint, currencyOfferContainer, purchaseFailedNotice)
}

void ShopEcoPointsView::OnCachedEnable() {
  // Cards and subscriptions are made on the first enable only. Later ones just hide an old refusal
  // and redraw the cards, which also lifts a block left from before.
  if (!isInitialized) {
    isInitialized = true;
    // A new balance can change which cards are affordable. It also frees the cards after a
    // confirmed purchase, since HandlePurchaseFinished leaves them blocked in that case.
    if (Backend::BackendManager* hub = Backend::BackendManager::Instance())
      subscriptions_.Add(hub->Player().HardCurrency().OnChange().Subscribe(
          [this](double, double) { SetAllOffers(true); }));
    instantiatedOffers = MakeCards(currencyOfferBlueprint, currencyOfferContainer, "ECO_POINTS",
                                   CurrencyOfferType::BUY_ECO);
    for (const auto& card : instantiatedOffers) {
      subscriptions_.Add(
          card->OnBuyButtonClicked.Subscribe(this, &ShopEcoPointsView::HandleBuyClicked));
      subscriptions_.Add(card->OnPurchaseFinishedEvent.Subscribe(
          this, &ShopEcoPointsView::HandlePurchaseFinished));
    }
  }
  SetShown(purchaseFailedNotice.Get(), false);
  SetAllOffers(true);
}

void ShopEcoPointsView::OnDestroy() {
  subscriptions_.Clear();
}

void ShopEcoPointsView::SetAllOffers(bool purchaseable) {
  for (const auto& card : instantiatedOffers) {
    if (!card) continue;
    // The flag alone changes nothing on screen; the redraw that follows applies it to the button,
    // together with the current balance.
    card->SetPurchaseable(purchaseable);
    card->UpdateOfferView();
  }
}

// Called by the confirmation dialog's refusal callback, by which time the dialog has already been
// told to close.
void ShopEcoPointsView::ShowPurchaseFailed() {
  SetShown(purchaseFailedNotice.Get(), true);
  SetAllOffers(true);
}

void ShopEcoPointsView::HandleBuyClicked(ShopCurrencyOffer* offer) {
  SetShown(purchaseFailedNotice.Get(), false);
  auto* dialog = ConfirmCurrencyPurchaseDialogue::Instance();
  // Leaves before the cards are blocked: without an open dialog no outcome would be reported to
  // free them again.
  if (!dialog || !offer) return;
  dialog->Show(offer);
  SetAllOffers(false);
}

void ShopEcoPointsView::HandlePurchaseFinished(bool purchased) {
  // An abandoned dialog frees the cards at once. After a confirmed one they wait for the balance
  // to change or for ShowPurchaseFailed, which keeps a second purchase from starting in between.
  if (!purchased) SetAllOffers(true);
}

// ---- ShopHardCurrencyView

void ShopHardCurrencyView::Reflect(engine::ClassBuilder<ShopHardCurrencyView>& b) {
  ORLIN_FIELDS(b, currencyOfferBlueprint, currencyOfferContainer)
}

void ShopHardCurrencyView::OnCachedEnable() {
  if (isInitialized) return;
  isInitialized = true;
  instantiatedOffers = MakeCards(currencyOfferBlueprint, currencyOfferContainer, "HARD_CURRENCY",
                                 CurrencyOfferType::BUY_GOLDEN_ACORNS);
  for (const auto& card : instantiatedOffers)
    subscriptions_.Add(
        card->OnBuyButtonClicked.Subscribe(this, &ShopHardCurrencyView::HandleBuyClicked));
  if (Backend::BackendManager* hub = Backend::BackendManager::Instance())
    subscriptions_.Add(hub->Player().HardCurrency().OnChange().Subscribe(
        this, &ShopHardCurrencyView::HandleHardCurrencyChangedEvent));
}

void ShopHardCurrencyView::OnDisable() {
  // Once the page is left, a later change of the balance is no longer taken for the outcome of
  // this purchase.
  purchasedOffer = nullptr;
}

void ShopHardCurrencyView::OnDestroy() {
  subscriptions_.Clear();
}

void ShopHardCurrencyView::HandleBuyClicked(ShopCurrencyOffer* offer) {
  if (!offer) return;
  const std::string& id = offer->OfferData().itemId;
  LogTransactionRequested("RealMoney", id);
  // Remembered before the controller is called, so that a balance change raised during the call
  // already finds the pending card.
  purchasedOffer = offer;
  IShopModule* shop = ShopService();
  const auto controller = shop ? shop->Controller() : nullptr;
  if (controller) controller->BuyProductID(id);
}

void ShopHardCurrencyView::HandleHardCurrencyChangedEvent(double previous, double current) {
  ShopCurrencyOffer* pending = purchasedOffer.Get();
  engine::Debug::Log("HandleHardCurrencyChangedEvent START");
  engine::Debug::Log(std::string("page active: ") +
                     (Node()->ActiveInHierarchy() ? "true" : "false"));
  engine::Debug::Log(std::string("pending offer: ") + (pending ? "true" : "false"));
  engine::Debug::Log("previous: " + std::to_string(previous) +
                     " current: " + std::to_string(current));
  engine::Debug::Log("reward: " +
                     (pending ? std::to_string(pending->RewardAmount()) : std::string("nix")));
  engine::Debug::Log("HandleHardCurrencyChangedEvent END");
  if (!Node()->ActiveInHierarchy() || !pending) return;
  // Only a rise by exactly the reward counts: with a reward of 500, going from 100 to 600 finishes
  // the purchase, while 100 to 580 is ignored and the card stays pending.
  if (current - previous != pending->RewardAmount()) return;
  // Cleared before the card is told, so one purchase is reported once and a purchase started by a
  // listener would not be wiped afterwards.
  purchasedOffer = nullptr;
  pending->HandlePurchaseFinishedEvent(true);
}

// ---- ConfirmCurrencyPurchaseDialogue

void ConfirmCurrencyPurchaseDialogue::Reflect(
    engine::ClassBuilder<ConfirmCurrencyPurchaseDialogue>& b) {
  ReflectGameDialog(b);
  ORLIN_FIELDS(b, headerText, offerIcon, rewardIcon, rewardAmount, costIcon, costAmount,
               confirmPurchaseButton, ecoOfferLocaKey)
}

void ConfirmCurrencyPurchaseDialogue::Show(ShopCurrencyOffer* offer) {
  if (!offer) return;
  currencyOffer = offer;
  page = nullptr;
  // Climbs from the card's own node through its parents to the eco page that holds it. The page is
  // needed to show a refusal; if none is found it stays null and the refusal callback does
  // nothing.
  for (engine::Transform* t = offer->Node()->GetTransform(); t; t = t->Parent())
    if (auto* view = t->Node()->GetComponent<ShopEcoPointsView>()) {
      page = view;
      break;
    }
  // Until a confirm click sets this, closing the dialog counts as abandoning the purchase.
  purchaseSent = false;
  OpenFrame();
  if (offerIcon) offerIcon->SetEnabled(false);
  const auto& item = offer->OfferData();
  SetText(headerText.Get(), Localized(ecoOfferLocaKey));
  LoadIcon(&Utilities::GetOfferIconById, Upper(item.itemId) + "_OfferIcon", kOfferIcons, offerIcon);
  SetIcon(rewardIcon.Get(), CurrencyIcon(offer->Type()));
  SetText(rewardAmount.Get(), CurrencyUtilities::CurrencyToString(offer->RewardAmount()));
  SetIcon(costIcon.Get(), AcornIcon());
  SetShown(costIcon.Get(), true);
  SetText(costAmount.Get(), CurrencyUtilities::CurrencyToString(offer->CostAmount()));
  LogTransactionRequested("SoftCurrencyPurchase", item.itemId);
  // No earlier handler has to be removed here, because Close and OnDisable both clear the button.
  if (confirmPurchaseButton)
    confirmPurchaseButton->onClick.Add(this, &ConfirmCurrencyPurchaseDialogue::OnConfirmClicked);
  StartLayoutRefresh(*this);
}

void ConfirmCurrencyPurchaseDialogue::OnConfirmClicked() {
  ShopCurrencyOffer* offer = currencyOffer.Get();
  IShopModule* shop = ShopService();
  // The flag also stops a second click from sending the same purchase twice.
  if (!offer || !shop || purchaseSent) return;
  if (GoldenAcorns() < offer->CostAmount()) return;
  // Must be set before PressBack below: closing runs FinishWithoutPurchase, which would otherwise
  // report the purchase as abandoned.
  purchaseSent = true;
  // The refusal may arrive long after the dialog has closed or been opened for another card, so
  // the callback gets its own reference to this page.
  engine::Ref<ShopEcoPointsView> view = page;
  // The eco points the backend granted are stored at once; a refusal is told on the page and
  // its cards are usable again.
  shop->Purchase(
      offer->OfferData().itemId, ShopCurrencyOffer::CurrencyKey(), offer->CostAmount(),
      PurchaseType::SoftCurrencyPurchase,
      [](const engine::services::PurchaseResult&) {
        GameLogic::OrlinTimeManager::Instance().SaveEverything(true);
      },
      [view](const Backend::BackendError&) {
        if (view) view->ShowPurchaseFailed();
      });
  // Closing empties currencyOffer, so the card is held separately. It is told of the purchase
  // right after sending, without waiting for the backend; a refusal follows later through the
  // page.
  engine::Ref<ShopCurrencyOffer> bought(offer);
  PressBack();
  if (bought) bought->HandlePurchaseFinishedEvent(true);
}

void ConfirmCurrencyPurchaseDialogue::Close() {
  FinishWithoutPurchase();
  if (confirmPurchaseButton) confirmPurchaseButton->onClick.Clear();
  Hide(nullptr);
}

// Shared by Close and OnDisable, which can both run for one closing. The member is emptied before
// the card is told, so the second call finds no card and the page hears of it only once.
void ConfirmCurrencyPurchaseDialogue::FinishWithoutPurchase() {
  ShopCurrencyOffer* offer = currencyOffer.Get();
  currencyOffer = nullptr;
  if (offer && !purchaseSent) offer->HandlePurchaseFinishedEvent(false);
}

void ConfirmCurrencyPurchaseDialogue::OnDisable() {
  // Closed some other way (every dialog closed at once): the cards are usable again.
  FinishWithoutPurchase();
  if (confirmPurchaseButton) confirmPurchaseButton->onClick.Clear();
  ShopDialog<ConfirmCurrencyPurchaseDialogue>::OnDisable();
}

}  // namespace Orlin::Shop
