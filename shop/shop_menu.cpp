/*
 * Pairs the shop's toggles with its pages by index and switches both. A toggle's change event
 * leads to ShowPageOf, which copies the toggle's state to the page at the same index, while
 * ShowShopCategory sets the toggles from code and then syncs the pages itself. Waking wires the
 * toggles and picks a start page, Show takes over HUD, camera and badge, and OnDisable hands the
 * camera and the bottom bar back.
 */
#include "shop/shop_menu.h"

#include "engine/core/scene_node.h"
#include "engine/core/transform.h"
#include "engine/ui/controls/button.h"
#include "hud/hud.h"
#include "progression/progression_seams.h"
#include "world/cameras/abstract_camera_controller.h"

ORLIN_CLASS(Orlin::Shop::ShopMenu, "Orlin.Shop.ShopMenu")

namespace Orlin::Shop {

using UI::HUD;

namespace {
constexpr const char* kFreeOfferNotifier = "FreeOfferNotifier";

void SetCamera(GameLogic::AbstractCameraController::CameraState state) {
  if (auto* camera = GameLogic::AbstractCameraController::Instance())
    camera->SetCurrentState(state);
}

void ShowBottomBar(bool shown) {
  if (HUD* hud = HUD::Instance()) hud->EnableBottomBar(shown);
}
}  // namespace

void ShopMenu::Reflect(engine::ClassBuilder<ShopMenu>& b){
    ORLIN_FIELDS(b, toggleTransform, bundlesNotifier, categoryPages)}

// The position in the returned list is the category index used by ShowPageOf and ShownCategory, so
// the order of the children matters.
std::vector<engine::Toggle*> ShopMenu::Toggles() const {
  std::vector<engine::Toggle*> toggles;
  if (!toggleTransform) return toggles;
  for (std::size_t k = 0; k < toggleTransform->ChildCount(); ++k)
    if (engine::Transform* child = toggleTransform->GetChild(k))
      if (auto* toggle = child->Node()->GetComponent<engine::Toggle>()) toggles.push_back(toggle);
  return toggles;
}

// A null toggle syncs all pages that have a toggle, otherwise only the given toggle's page
// changes. The shorter of the two lists ends the loop, so a missing page is tolerated.
void ShopMenu::ShowPageOf(engine::Toggle* toggle) {
  const auto toggles = Toggles();
  for (std::size_t k = 0; k < toggles.size() && k < categoryPages.size(); ++k)
    if (categoryPages[k] && (toggle == nullptr || toggles[k] == toggle))
      categoryPages[k]->SetActive(toggles[k]->IsOn());
}

void ShopMenu::WireToggles() {
  // Both ShowShopCategory and OnCachedAwake come here, whichever runs first; without the flag a
  // toggle would be subscribed twice.
  if (wired_) return;
  wired_ = true;
  for (engine::Toggle* toggle : Toggles())
    toggleSubscriptions_.Add(
        toggle->onValueChanged.Subscribe([this, toggle](bool) { ShowPageOf(toggle); }));
}

void ShopMenu::ShowShopCategory(ShopCategory categoryToShow) {
  WireToggles();
  const auto toggles = Toggles();
  const auto index = static_cast<std::size_t>(categoryToShow);
  if (index >= toggles.size()) return;
  // Remembers a request made before the first wake, so OnCachedAwake does not replace it with the
  // first active toggle.
  if (!isInitialized) categoryRequested_ = true;
  toggles[index]->SetIsOn(true);
  // A group that is not yet enabled switches nothing off: the others go off here.
  for (std::size_t k = 0; k < toggles.size(); ++k)
    if (k != index) toggles[k]->SetIsOnWithoutNotify(false);
  // The silent switching above raises no change event, so the pages of the toggles just turned off
  // are hidden here.
  ShowPageOf(nullptr);
}

ShopCategory ShopMenu::ShownCategory() const {
  const auto toggles = Toggles();
  for (std::size_t k = 0; k < toggles.size(); ++k)
    if (toggles[k]->IsOn()) return static_cast<ShopCategory>(k);
  return ShopCategory::OFFERS;
}

void ShopMenu::OnCachedAwake() {
  WireToggles();
  // The first active toggle: the shop opens on its offers page (unless a page was asked for
  // before the menu first woke).
  if (toggleTransform && !categoryRequested_)
    for (std::size_t k = 0; k < toggleTransform->ChildCount(); ++k) {
      engine::Transform* child = toggleTransform->GetChild(k);
      auto* toggle = child ? child->Node()->GetComponent<engine::Toggle>() : nullptr;
      if (toggle && child->Node()->ActiveInHierarchy()) {
        ShowShopCategory(static_cast<ShopCategory>(k));
        break;
      }
    }
  ShowPageOf(nullptr);
  isInitialized = true;
}

void ShopMenu::OnCachedEnable() {
  ShowBottomBar(false);
}

void ShopMenu::Show(bool skipTransitions) {
  UI::AbstractMenuSingleton<ShopMenu>::Show(skipTransitions);
  if (HUD* hud = HUD::Instance()) {
    hud->SetForFullScreen(false, true);
    hud->EnableBottomBar(false);
  }
  SetCamera(GameLogic::AbstractCameraController::CameraState::Locked);
  UpdateBadge();
  // Show can run again without OnDisable in between; clearing first keeps a single subscription
  // per event.
  notifierSubscriptions_.Clear();
  auto& registry = GameLogic::NotifierManager::Instance();
  notifierSubscriptions_.Add(
      registry.NotifierRegistered.Subscribe(this, &ShopMenu::HandleNotifierChanged));
  notifierSubscriptions_.Add(
      registry.NotifierReleased.Subscribe(this, &ShopMenu::HandleNotifierChanged));
}

void ShopMenu::HandleNotifierChanged(const std::string&) {
  UpdateBadge();
}

void ShopMenu::UpdateBadge() {
  if (bundlesNotifier)
    bundlesNotifier->SetActive(
        GameLogic::NotifierManager::Instance().HasNotifiersOfType(kFreeOfferNotifier));
}

void ShopMenu::OnDisable() {
  SetCamera(GameLogic::AbstractCameraController::CameraState::Free);
  notifierSubscriptions_.Clear();
  ShowBottomBar(true);
}

void ShopMenu::OnDestroy() {
  // The handlers hold this menu, so they go before the base class tears down.
  notifierSubscriptions_.Clear();
  toggleSubscriptions_.Clear();
  UI::AbstractMenuSingleton<ShopMenu>::OnDestroy();
}

}  // namespace Orlin::Shop
