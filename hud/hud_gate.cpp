/*
 * Forwards the world's calls to UI::HUD, looking the instance up afresh on each call so that no
 * pointer to a HUD is held here. The three state setters also keep the value in the gate: IsActive
 * and IsInteractable answer from that copy, while the interaction gate is read from the HUD
 * whenever there is one. Layout and close-action calls made without a HUD are dropped, not queued.
 */
#include "hud/hud_gate.h"

#include "hud/hud.h"
#include "hud/signifiers/signifier.h"

namespace Orlin::GameLogic {

bool HudGate::AllInteractionsEnabled() const {
  const UI::HUD* hud = UI::HUD::Instance();
  // The own value counts only without a HUD: one that appears later answers with its own flag,
  // which starts false even if the gate's copy is true.
  return hud ? hud->AllInteractionsEnabled() : allInteractionsEnabled;
}

void HudGate::SetAllInteractionsEnabled(bool enabled) {
  allInteractionsEnabled = enabled;
  if (UI::HUD* hud = UI::HUD::Instance()) hud->SetAllInteractionsEnabled(enabled);
}

void HudGate::SetActive(bool value) {
  active = value;
  if (UI::HUD* hud = UI::HUD::Instance()) hud->SetActive(value);
}

void HudGate::SetInteractable(bool value) {
  interactable = value;
  if (UI::HUD* hud = UI::HUD::Instance()) hud->SetInteractable(value);
}

void HudGate::SetToDefault() {
  if (UI::HUD* hud = UI::HUD::Instance()) hud->SetToDefault();
}

void HudGate::SetForHalfScreen(bool withTreeLevelActive, bool withZenButtonActive) {
  if (UI::HUD* hud = UI::HUD::Instance())
    hud->SetForHalfScreen(withTreeLevelActive, withZenButtonActive);
}

void HudGate::SetForZenMode() {
  if (UI::HUD* hud = UI::HUD::Instance()) hud->SetForZenMode();
}

void HudGate::AddCustomCloseButtonAction(std::function<void()> action) {
  if (UI::HUD* hud = UI::HUD::Instance()) hud->AddCustomCloseButtonAction(std::move(action));
}

void HudGate::SpawnEcoPoint(const engine::Transform* origin, double amount, bool boosted) {
  UI::SignifierContainer* container = UI::SignifierContainer::Instance();
  if (!container) return;
  if (boosted)
    container->SpawnBoostedEcoPoint(origin, amount);
  else
    container->SpawnEcoPoint(origin, amount);
}

}  // namespace Orlin::GameLogic
