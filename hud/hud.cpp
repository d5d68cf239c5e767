/*
 * Switches the HUD between its screen layouts and turns button clicks into menu, shop, camera and
 * zen mode changes. Each SetFor method sets the parts its layout cares about, and SetToDefault
 * brings back the normal view. The back button is driven by a stack of close actions: screens push
 * one, a click runs the newest, and with none left the click closes the current menu and frees the
 * camera. SetToDefault and OpenShopCategory empty that stack without running it. Widget references
 * may be unset and are tested before use.
 */
#include "hud/hud.h"

#include <algorithm>

#include "engine/core/scene_node.h"
#include "engine/ui/canvas.h"
#include "engine/ui/controls/button.h"
#include "engine/ui/graphics/image.h"
#include "engine/ui/text/text.h"
#include "foundation/serialization/stash_manager.h"
#include "hud/hud_gate.h"
#include "hud/menu_opening.h"
#include "progression/progression_seams.h"
#include "ui_framework/menus/menu_manager.h"
#include "ui_framework/widgets/widget_event_listener.h"
#include "world/audio/orlin_audio_manager.h"
#include "world/cameras/abstract_camera_controller.h"
#include "world/localization/localization_manager.h"
#include "world/managers/progress_managers.h"
#include "world/player/local_player.h"
#include "world/trees/tree_record.h"
#include "world/zen/zen_mode_manager.h"

ORLIN_CLASS(Orlin::UI::HUD, "Orlin.UI.HUD")

namespace Orlin::UI {

void HUD::Reflect(engine::ClassBuilder<HUD>& b) {
  ORLIN_FIELDS(b, zenModeNormalSprite, zenModeDisabledSprite, updateToTreeLevelText,
               topBarBackground, wateringBackground, canvas, bottomBar, treeLevelContainer,
               waterBarContainer, ecoCurrencyContainer, goldenAcornCurrencyContainer,
               fireflyDisplayContainer, activeBoosterDisplayContainer, backButton, settingsButton,
               buyEcoButton, buyGoldenAcornsButton, zenModeButton, buttonSfx)
}

void HUD::OnCachedAwake() {
  if (backButton) {
    Quarn::WidgetEventListener::Get(backButton.Get())
        ->onPointerClick.Add(this, &HUD::HandleBackButtonClickEvent);
  }
  if (zenModeButton) {
    Quarn::WidgetEventListener::Get(zenModeButton->Node())
        ->onPointerClick.Add(this, &HUD::HandleZenModeButtonClickEvent);
  }
  if (settingsButton) {
    Quarn::WidgetEventListener::Get(settingsButton.Get())
        ->onPointerClick.Add(this, &HUD::HandleSettingsButtonClickEvent);
  }
  if (buyEcoButton) buyEcoButton->onClick.Add(this, &HUD::HandleBuyEcoClick);
  if (buyGoldenAcornsButton)
    buyGoldenAcornsButton->onClick.Add(this, &HUD::HandleBuyGoldenAcornsClick);
  subscriptions_.Add(
      GameLogic::LocalPlayer::OnEcoPointsChanged.Subscribe(this, &HUD::HandleEcoPointsChanged));
  subscriptions_.Add(
      GameLogic::TreeRecord::OnTreeLevelUpgraded.Subscribe(this, &HUD::HandleTreeLevelUpgraded));
  // Nothing here needs the tree: a HUD made before the tree shows the label without a level.
  UpdateLevelLabel();
  closeButtonOverloads.clear();
  SetToDefault();
  allInteractionsEnabled_ = true;
  // Applies the present lock state at once; the subscription below covers an unlock that comes
  // later.
  UpdateLock();
  subscriptions_.Add(
      GameLogic::FeatureLockerManager::Instance().OnItemPlacedFeaturesUnlocked.Subscribe(
          this, &HUD::UpdateLock));
}

void HUD::UpdateLock() {
  const bool unlocked = GameLogic::FeatureLockerManager::Instance().IsFeatureUnlocked(
      GameLogic::FeatureLockType::ITEM_PLACED);
  // Both buy buttons follow the one ITEM_PLACED feature and stay visible but not clickable until
  // it is unlocked.
  for (auto* button : {buyEcoButton.Get(), buyGoldenAcornsButton.Get()}) {
    if (button) button->SetInteractable(unlocked);
  }
}

void HUD::OnDestroy() {
  // The HUD's own handlers are released before the base class does its part of the teardown.
  subscriptions_.Clear();
  AbstractMenuSingleton<HUD>::OnDestroy();
}

void HUD::UpdateLevelLabel() {
  if (!updateToTreeLevelText) return;
  std::string text = GameLogic::LocalizationManager::Instance().GetLocalization("HUD_LEVEL_LABEL");
  // With a localized label of "Level" and a tree at level 12 the text becomes "Level 12".
  if (const auto& tree = GameLogic::TreeManager::Instance().CurrentTree()) {
    text += " " + std::to_string(tree->TreeLevel());
  }
  updateToTreeLevelText->SetText(std::move(text));
}

void HUD::ShowTopBarGroups(bool shown) {
  for (auto* node :
       {waterBarContainer.Get(), ecoCurrencyContainer.Get(), goldenAcornCurrencyContainer.Get(),
        fireflyDisplayContainer.Get(), activeBoosterDisplayContainer.Get()}) {
    if (node) node->SetActive(shown);
  }
}

void HUD::SetBackButton(bool on) {
  if (!backButton) return;
  // The listener is switched together with the node, so a hidden back button is also not
  // interactable.
  Quarn::WidgetEventListener::Get(backButton.Get())->SetInteractable(on);
  backButton->SetActive(on);
}

void HUD::SetZenButton(bool on) {
  if (!zenModeButton) return;
  Quarn::WidgetEventListener::Get(zenModeButton->Node())->SetInteractable(on);
  // Unlike the back button this one stays visible when off and only changes its sprite.
  zenModeButton->SetSprite(on ? zenModeNormalSprite.Shared() : zenModeDisabledSprite.Shared());
}

void HUD::SetToDefault() {
  if (topBarBackground) topBarBackground->SetEnabled(false);
  if (wateringBackground) wateringBackground->SetActive(false);
  if (canvas) canvas->SetOverrideSorting(false);
  ShowTopBarGroups(true);
  if (settingsButton) settingsButton->SetActive(true);
  if (treeLevelContainer) treeLevelContainer->SetActive(true);
  if (bottomBar) bottomBar->SetActive(true);
  SetBackButton(false);
  SetZenButton(true);
  // Close actions still waiting are dropped unrun, as the screens they would close no longer shape
  // the HUD.
  closeButtonOverloads.clear();
}

void HUD::SetForFullScreen(bool withTreeLevelActive, bool withTopBarBackgroundActive) {
  if (topBarBackground) topBarBackground->SetEnabled(withTopBarBackgroundActive);
  if (wateringBackground) wateringBackground->SetActive(withTopBarBackgroundActive);
  // Sorting is overridden while a screen is open, and SetToDefault takes the override back.
  if (canvas) canvas->SetOverrideSorting(true);
  ShowTopBarGroups(true);
  if (settingsButton) settingsButton->SetActive(false);
  if (treeLevelContainer) treeLevelContainer->SetActive(withTreeLevelActive);
  // The bottom bar is not touched in this layout; it keeps its state unless EnableBottomBar
  // changes it.
  SetBackButton(true);
  SetZenButton(false);
}

void HUD::SetForHalfScreen(bool withTreeLevelActive, bool withZenButtonActive) {
  if (topBarBackground) topBarBackground->SetEnabled(false);
  if (wateringBackground) wateringBackground->SetActive(false);
  if (canvas) canvas->SetOverrideSorting(true);
  ShowTopBarGroups(true);
  if (settingsButton) settingsButton->SetActive(false);
  if (treeLevelContainer) treeLevelContainer->SetActive(withTreeLevelActive);
  // Here the bottom bar does go, and the caller decides whether the zen button stays usable.
  if (bottomBar) bottomBar->SetActive(false);
  SetBackButton(true);
  SetZenButton(withZenButtonActive);
}

void HUD::SetForZenMode() {
  if (topBarBackground) topBarBackground->SetEnabled(false);
  if (wateringBackground) wateringBackground->SetActive(false);
  if (canvas) canvas->SetOverrideSorting(true);
  ShowTopBarGroups(false);
  if (settingsButton) settingsButton->SetActive(false);
  if (treeLevelContainer) treeLevelContainer->SetActive(false);
  if (bottomBar) bottomBar->SetActive(false);
  SetBackButton(false);
  // The back button and the other groups are hidden, so the zen button must stay on: its click is
  // the HUD's way out of zen mode.
  SetZenButton(true);
}

void HUD::EnableBottomBar(bool value) {
  if (bottomBar) bottomBar->SetActive(value);
}

void HUD::SetActive(bool isActive) {
  cachedSceneNode()->SetActive(isActive);
}

HUD::CloseActionId HUD::AddCustomCloseButtonAction(CloseAction action) {
  // Ids count upwards and are not given out again after a removal, so a late removal with an old
  // id cannot hit another screen's action.
  closeButtonOverloads.push_back({++lastCloseActionId, std::move(action)});
  return lastCloseActionId;
}

bool HUD::RemoveCustomCloseButtonAction(CloseActionId id) {
  const auto found =
      std::find_if(closeButtonOverloads.begin(), closeButtonOverloads.end(),
                   [id](const PushedCloseAction& pushed) { return pushed.id == id; });
  // False means the action has already run, been removed or been cleared; callers may remove
  // without checking first.
  if (found == closeButtonOverloads.end()) return false;
  closeButtonOverloads.erase(found);
  return true;
}

void HUD::HandleBackButtonClickEvent(engine::SceneNode*) {
  if (!allInteractionsEnabled_) return;
  if (!closeButtonOverloads.empty()) {
    // The newest action is moved out and popped before it runs, because it may itself push, remove
    // or clear actions. Popping afterwards could then take the wrong entry or hit an empty list.
    CloseAction action = std::move(closeButtonOverloads.back().action);
    closeButtonOverloads.pop_back();
    // An empty action still uses up the click: it is popped, and nothing closes.
    if (action) action();
  } else {
    SetToDefault();
    Quarn::MenuManager* manager = Quarn::MenuManager::Instance();
    // The HUD can itself be the current menu, and it must not be deactivated by its own back
    // button.
    if (manager && manager->CurrentMenu() && manager->CurrentMenu()->Name() != "HUD")
      manager->DeactivateMenu(manager->CurrentMenu());
    if (auto* camera = GameLogic::AbstractCameraController::Instance())
      camera->SetCurrentState(GameLogic::AbstractCameraController::CameraState::Free);
  }
  PlayButtonSound();
}

void HUD::HandleZenModeButtonClickEvent(engine::SceneNode*) {
  using GameLogic::ZenModeState;
  Quarn::StashManager::SetBool(kZenModeUsedKey, true);
  GameLogic::ZenModeManager& zen = GameLogic::ZenModeManager::Instance();
  Quarn::MenuManager* manager = Quarn::MenuManager::Instance();
  const Quarn::Menu* current = manager ? manager->CurrentMenu() : nullptr;
  const Quarn::IModalDialog* mole =
      manager ? manager->GetModalDialog("MoleRewardDialogue") : nullptr;
  // The order of the tests decides. Active zen mode is always switched off first, then the current
  // menu picks a close-up, and the mole dialogue counts only if neither menu matched. With
  // CloseUpMenu current and the mole dialogue active the result is CLOSEUP; with none of these it
  // stays TREE_VIEW.
  ZenModeState next = ZenModeState::TREE_VIEW;
  if (zen.IsZenModeActive())
    next = ZenModeState::DISABLED;
  else if (current && current->Name() == "CloseUpMenu")
    next = ZenModeState::CLOSEUP;
  else if (current && current->Name() == "MythicalCloseUpMenu")
    next = ZenModeState::MYTHICAL_CLOSEUP;
  else if (mole && mole->IsActive())
    next = ZenModeState::MOLE;
  zen.SetZenModeState(next);
  PlayButtonSound();
}

void HUD::HandleSettingsButtonClickEvent(engine::SceneNode*) {
  // While interactions are disabled the click is ignored entirely, without even a sound.
  if (!allInteractionsEnabled_) return;
  OpenMenuLockingCamera(kSettingsMenu);
  PlayButtonSound();
}

void HUD::HandleBuyEcoClick() {
  // No sound is played here because OpenShopCategory plays it.
  if (allInteractionsEnabled_) OpenShopCategory(Shop::ShopCategory::ECO);
}

void HUD::HandleBuyGoldenAcornsClick() {
  if (allInteractionsEnabled_) OpenShopCategory(Shop::ShopCategory::GOLDEN_ACORN);
}

void HUD::OpenShopCategory(Shop::ShopCategory category) {
  // Dialogs and pending close actions go before the shop opens, so that the next back click does
  // not run an action left by an earlier screen.
  if (Quarn::MenuManager* manager = Quarn::MenuManager::Instance()) manager->CloseAllDialogs();
  closeButtonOverloads.clear();
  OpenMenuLockingCamera(Shop::ShopMenu::kMenuName);
  // The shop is looked up after the menu was opened, and the category is skipped if there is still
  // no instance.
  if (Shop::ShopMenu* shop = Shop::ShopMenu::Instance()) shop->ShowShopCategory(category);
  // Released for any category: opening the shop at all counts as the visit.
  GameLogic::NotifierManager::Instance().ReleaseNotifier(
      "DailyShopVisitNotifier", GameLogic::NotifierManager::DAILY_SHOP_VISIT_NOTIFIER_ID);
  PlayButtonSound();
}

void HUD::PlayButtonSound() const {
  if (auto* audio = Audio::OrlinAudioManager::Instance()) audio->PlaySoundEffect(buttonSfx);
}

void HUD::Deactivate(Action onComplete) {
  // The HUD is not hidden here. The callback is still called at once, so a caller waiting for
  // completion can go on; an empty one is accepted.
  if (onComplete) onComplete();
}

}  // namespace Orlin::UI
