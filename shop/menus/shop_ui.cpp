/*
 * Gives the shop's screens null-tolerant helpers that sit between their widgets and the backend
 * hub, tree, localization and HUD singletons. Singletons are looked up again on each call and
 * nothing is cached here, so a helper called before the hub or HUD exists does nothing or returns
 * null or zero. Two jobs finish later than the call that starts them, the icon load and the layout
 * refresh; both hold engine references and test them again before touching the scene.
 */
#include "shop/menus/shop_ui.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>

#include "backend/hub/backend_manager.h"
#include "engine/core/scene_node.h"
#include "engine/ui/canvas_update_registry.h"
#include "engine/ui/controls/selectable.h"
#include "engine/ui/graphics/image.h"
#include "engine/ui/layout/layout_group.h"
#include "engine/ui/text/text.h"
#include "hud/hud.h"
#include "shop/shop_module.h"
#include "world/localization/localization_manager.h"
#include "world/trees/tree_manager.h"
#include "world/trees/tree_record.h"

namespace Orlin::Shop::Screens {

std::string Localized(const std::string& key) {
  return GameLogic::LocalizationManager::Instance().GetLocalization(key);
}

std::string Upper(std::string text) {
  // Works byte by byte; the unsigned char parameter matters because std::toupper is undefined for
  // negative char values, which non-ASCII bytes can be.
  std::transform(text.begin(), text.end(), text.begin(),
                 [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
  return text;
}

void SetText(engine::Text* text, const std::string& value) {
  if (text) text->SetText(value);
}

void SetShown(engine::SceneNode* node, bool shown) {
  if (node) node->SetActive(shown);
}

void SetShown(engine::Component* component, bool shown) {
  if (component) component->Node()->SetActive(shown);
}

void SetInteractable(engine::Selectable* control, bool interactable) {
  if (control) control->SetInteractable(interactable);
}

IShopModule* ShopService() {
  Backend::BackendManager* hub = Backend::BackendManager::Instance();
  return hub ? &hub->Shop() : nullptr;
}

double GoldenAcorns() {
  Backend::BackendManager* hub = Backend::BackendManager::Instance();
  return hub ? hub->Player().HardCurrency().Current() : 0;
}

namespace {
template <class Item>
int PriceOf(const Item& item) {
  // Searches with find so that an item without this currency reads as 0 and the price map gains no
  // entry.
  const auto price = item.virtualCurrencyPrices.find(ShopModule::kHardCurrency);
  return price == item.virtualCurrencyPrices.end() ? 0 : static_cast<int>(price->second);
}
}  // namespace

int AcornPrice(const engine::services::StoreItem& item) {
  return PriceOf(item);
}

int AcornPrice(const engine::services::CatalogItem& item) {
  return PriceOf(item);
}

double NextTreeStepPoints() {
  const auto& tree = GameLogic::TreeManager::Instance().CurrentTree();
  if (!tree) return 0;
  // At the last level there is no next step, so the current one stands in.
  const GameData::UpdateSteps* step =
      tree->GetNextTreeData() ? tree->GetNextTreeData() : tree->GetCurrentTreeData();
  return step ? step->PointsRequired : 0;
}

std::string Number(double value) {
  char buffer[32];
  // From a million up, %g switches to an exponent: 1500000 reads 1.5e+06.
  std::snprintf(buffer, sizeof buffer, "%g", value);
  return buffer;
}

std::string TwoDecimals(double value) {
  char buffer[32];
  // The fixed two decimals guarantee a point, which stops the zero stripping below: 100 goes
  // "100.00", "100.", "100" and keeps its own zeros.
  std::snprintf(buffer, sizeof buffer, "%.2f", std::round(value * 100) / 100);
  std::string text = buffer;
  while (!text.empty() && text.back() == '0') text.pop_back();
  if (!text.empty() && text.back() == '.') text.pop_back();
  // A tiny negative such as -0.001 rounds to negative zero, prints "-0.00" and is stripped to
  // "-0".
  return text == "-0" ? "0" : text;
}

void SetIcon(engine::Image* image, const SpritePtr& sprite) {
  if (!image) return;
  image->SetSprite(sprite);
  image->SetEnabled(sprite != nullptr);
}

void LoadIcon(IconLoader load, const std::string& spriteName, const std::string& bundle,
              const engine::Ref<engine::Image>& image) {
  if (!image) return;
  // Hidden before anything can fail, so a reused image doesn't show its former sprite while
  // loading; it stays hidden if the load yields no sprite.
  image->SetEnabled(false);
  Utilities* art = Utilities::Instance();
  if (!art) return;
  art->StartRoutine(load(
      [image](const engine::AssetPtr<engine::Sprite>& sprite) {
        if (image && sprite) {
          image->SetSprite(sprite);
          image->SetEnabled(true);
        }
      },
      spriteName, bundle));
}

void LogEvent(const std::string& name, Backend::TrackingParameters parameters) {
  if (Backend::BackendManager* hub = Backend::BackendManager::Instance())
    hub->Tracking().LogEvent(name, std::move(parameters));
}

void LogTransactionRequested(const std::string& type, const std::string& packId) {
  LogEvent("transaction_requested",
           {{"type_requested", type}, {"pack_id_requested", packId}, {"amount_requested", 1}});
}

void PressBack() {
  if (UI::HUD* hud = UI::HUD::Instance()) hud->HandleBackButtonClickEvent(nullptr);
}

void HudFullScreen() {
  if (UI::HUD* hud = UI::HUD::Instance()) hud->SetForFullScreen(false, true);
}

engine::Routine RefreshLayout(engine::Ref<engine::SceneNode> node) {
  co_await engine::WaitForFixedUpdate{};
  // The node may have been destroyed during the wait.
  if (!node) co_return;
  for (engine::LayoutGroup* group : node->GetComponentsInChildren<engine::LayoutGroup>()) {
    // Skipping inactive groups keeps the off-and-on switch from enabling one that was deliberately
    // disabled.
    if (!group->IsActiveAndEnabled()) continue;
    group->SetEnabled(false);
    group->SetEnabled(true);
    engine::CanvasUpdateRegistry::ForceRebuildLayoutImmediate(group->Node()->GetRectTransform());
  }
}

}  // namespace Orlin::Shop::Screens
