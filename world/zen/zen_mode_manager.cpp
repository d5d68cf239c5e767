/*
 * Switches the interface between its normal look and zen mode. SetZenModeState passes each request
 * to Enter or Leave, which work on the menus and the HUD, then records the new state and raises
 * the event. The two share `state`, which still holds the previous screen while they run.
 */
#include "world/zen/zen_mode_manager.h"

#include "hud/hud_gate.h"
#include "ui_framework/menus/menu_manager.h"

namespace Orlin::GameLogic {

void ZenModeManager::SetZenModeState(ZenModeState nextState) {
  if (nextState != ZenModeState::DISABLED)
    Enter(nextState);
  else
    Leave();
  // Assigned only after Leave has read the old value: going from CLOSEUP to DISABLED reopens the
  // close-up menu because `state` is still CLOSEUP there. Listeners of the event already see the
  // new state.
  state = nextState;
  OnZenModeToggled.Invoke(isZenModeActive);
}

void ZenModeManager::Enter(ZenModeState nextState) {
  isZenModeActive = true;
  Quarn::MenuManager* menus = Quarn::MenuManager::Instance();
  // Without a menu manager no screen is closed, but the HUD still changes.
  if (menus) {
    switch (nextState) {
      case ZenModeState::TREE_VIEW:
        menus->DeactivateMenu(kUpgradeTreeMenu);
        break;
      case ZenModeState::CLOSEUP:
        menus->DeactivateMenu(kCloseUpMenu);
        break;
      case ZenModeState::MOLE:
        if (Quarn::IModalDialog* mole = menus->GetModalDialog(kMoleRewardDialogue);
            mole && mole->IsActive() && !mole->IsHiding())
          mole->Hide(nullptr);
        break;
      case ZenModeState::MYTHICAL_CLOSEUP:
        menus->DeactivateMenu(kMythicalCloseUpMenu);
        break;
      case ZenModeState::DISABLED:
        break;
    }
  }
  HudGate& hud = HudGate::Instance();
  hud.SetAllInteractionsEnabled(false);
  hud.SetForZenMode();
}

void ZenModeManager::Leave() {
  // Read before the flag is cleared, since it decides whether `state` counts below.
  const bool wasActive = isZenModeActive;
  isZenModeActive = false;
  HudGate& hud = HudGate::Instance();
  Quarn::MenuManager* menus = Quarn::MenuManager::Instance();
  // Only a zen mode that is on reopens a screen; DISABLED while off is the tree view's reset.
  const ZenModeState from = wasActive ? state : ZenModeState::DISABLED;
  switch (from) {
    case ZenModeState::MYTHICAL_CLOSEUP:
      if (menus)
        menus->ActivateMenu(kMythicalCloseUpMenu, nullptr, Quarn::MenuDeactivationType::Deactivate);
      break;
    case ZenModeState::CLOSEUP:
      if (menus)
        menus->ActivateMenu(kCloseUpMenu, nullptr, Quarn::MenuDeactivationType::Deactivate);
      break;
    case ZenModeState::MOLE:
      hud.SetForHalfScreen(false, true);
      // Captures nothing and finds the dialog again when run, so no pointer to it is kept.
      hud.AddCustomCloseButtonAction([] {
        Quarn::MenuManager* manager = Quarn::MenuManager::Instance();
        Quarn::IModalDialog* mole =
            manager ? manager->GetModalDialog(kMoleRewardDialogue) : nullptr;
        if (mole && mole->IsActive() && !mole->IsHiding()) mole->Hide(nullptr);
      });
      if (showMoleRewardDialogue) showMoleRewardDialogue();
      break;
    case ZenModeState::TREE_VIEW:
    case ZenModeState::DISABLED:
      hud.SetToDefault();
      break;
  }
  hud.SetAllInteractionsEnabled(true);
}

}  // namespace Orlin::GameLogic
