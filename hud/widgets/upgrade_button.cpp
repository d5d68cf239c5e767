/*
 * SetCosts draws both looks, choosing by isMaxed, and SetIsMaxed calls it with the stored cost to
 * redraw. A click only raises OnUpgrade with that cost, leaving the purchase to the subscribers.
 */
#include "hud/widgets/upgrade_button.h"

#include "backend/formatting/currency_utilities.h"
#include "engine/core/scene_node.h"
#include "engine/ui/canvas_update_registry.h"
#include "engine/ui/controls/button.h"
#include "engine/ui/graphics/image.h"
#include "ui_framework/text/advanced_text.h"

ORLIN_CLASS(Orlin::UI::UpgradeButton, "Orlin.UI.UpgradeButton")

namespace Orlin::UI {

void UpgradeButton::Reflect(engine::ClassBuilder<UpgradeButton>& b) {
  b.NotSaved<&UpgradeButton::OnUpgrade>("OnUpgrade");
  ORLIN_FIELDS(b, button, layoutTransform, costsText, icon, maxedSprite)
  ORLIN_PRIVATE_FIELDS(b, isMaxed, costs)
  b.Method<&UpgradeButton::OnUpgradeClicked>("OnUpgradeClicked");
}

void UpgradeButton::Start() {
  if (auto* image = cachedSceneNode()->GetComponent<engine::Image>()) {
    defaultSprite = image->GetSprite();
  }
  RebuildLayout();
}

void UpgradeButton::SetCosts(double value) {
  // Returning before costs is written keeps the last price from before the maxed state:
  // SetCosts(50), SetIsMaxed(true), SetCosts(80), SetIsMaxed(false) shows the price for 50 again.
  if (isMaxed) {
    if (icon) icon->SetActive(false);
    if (costsText) costsText->SetText("");
    if (auto* image = cachedSceneNode()->GetComponent<engine::Image>()) {
      image->SetSprite(maxedSprite.Shared());
    }
    return;
  }
  if (icon) icon->SetActive(true);
  costs = value;
  if (costsText) costsText->SetText(CurrencyUtilities::CurrencyToString(value));
  // Comes after the icon and text changes, because both can alter the space the content needs and
  // the rebuild measures it immediately.
  RebuildLayout();
}

void UpgradeButton::SetIsMaxed(bool value) {
  isMaxed = value;
  // isMaxed must be set before this call, which reads it to pick the look.
  SetCosts(costs);
}

void UpgradeButton::SetBackgroundNativeSize() {
  if (auto* image = cachedSceneNode()->GetComponent<engine::Image>()) image->SetNativeSize();
}

void UpgradeButton::SetInteractable(bool value) {
  if (button) button->SetInteractable(value);
}

void UpgradeButton::OnUpgradeClicked() {
  OnUpgrade.Invoke(costs);
}

void UpgradeButton::RebuildLayout() {
  if (layoutTransform)
    engine::CanvasUpdateRegistry::ForceRebuildLayoutImmediate(layoutTransform.Get());
}

}  // namespace Orlin::UI
