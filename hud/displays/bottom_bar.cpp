/*
 * Drives the HUD's button row from game events. OnCachedAwake subscribes to tree, points, badge
 * and unlock events and draws the first state; after that the handlers redraw just the parts their
 * event concerns. The upgrade button has four looks: price, countdown, ready and maxed.
 * RefreshTreeButton picks among them from the tree's state, while the tick, points and level
 * handlers move between them. The side buttons and their dots depend on the feature lock and the
 * notifier registry instead. Subscriptions are held in subscriptions_ and released together in
 * OnDestroy.
 */
#include "hud/displays/bottom_bar.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>

#include "backend/gamedata/tree_data.h"
#include "engine/core/scene_node.h"
#include "engine/ui/controls/button.h"
#include "engine/ui/graphics/image.h"
#include "hud/hud.h"
#include "hud/menu_opening.h"
#include "hud/widgets/upgrade_button.h"
#include "progression/progression_seams.h"
#include "tutorial/tutorial_step_component.h"
#include "ui_framework/menus/menu_manager.h"
#include "ui_framework/text/advanced_text.h"
#include "world/audio/orlin_audio_manager.h"
#include "world/managers/progress_managers.h"
#include "world/player/local_player.h"
#include "world/time/orlin_time_manager.h"
#include "world/trees/tree_record.h"

ORLIN_CLASS(Orlin::UI::BottomBar, "Orlin.UI.BottomBar")

namespace Orlin::UI {

namespace {
// Compared with "less than", so the button effect can show at levels 0 to 4 and stays hidden from
// level 5 on.
constexpr int kEffectBelowLevel = 5;

// Borrowed from the tree manager and null while there is no tree. Callers fetch it afresh on each
// call and test it before use.
GameLogic::TreeRecord* CurrentTree() {
  return GameLogic::TreeManager::Instance().CurrentTree().get();
}

// Badge classes of the three dots.
constexpr const char* kQuestsClasses[] = {"TaskNotifier", "AchievementNotifier"};
constexpr const char* kShopClasses[] = {"DailyShopVisitNotifier", "FreeOfferNotifier"};
constexpr const char* kGalleryClasses[] = {"AnimalNotifier", "ItemNotifier", "MythicalNotifier"};

// N is deduced from the array, so a class added to one of the lists above is picked up without a
// count to maintain. The comparison is by text, because one side is a std::string.
template <std::size_t N>
bool IsOneOf(const std::string& notifierClass, const char* const (&classes)[N]) {
  return std::find(std::begin(classes), std::end(classes), notifierClass) != std::end(classes);
}

// Asks the registry for its present state, so the answer does not depend on which badge events the
// bar has seen.
template <std::size_t N>
bool AnyOf(const char* const (&classes)[N]) {
  const auto& registry = GameLogic::NotifierManager::Instance();
  return std::any_of(std::begin(classes), std::end(classes),
                     [&](const char* c) { return registry.HasNotifiersOfType(c); });
}

bool ItemPlacedUnlocked() {
  return GameLogic::FeatureLockerManager::Instance().IsFeatureUnlocked(
      GameLogic::FeatureLockType::ITEM_PLACED);
}
}  // namespace

void BottomBar::Reflect(engine::ClassBuilder<BottomBar>& b){
    ORLIN_FIELDS(b, dailyLoginBonusButton, questsButton, questsButtonNotifier, galleryButton,
                 galleryButtonNotifier, shopButton, shopButtonEffect, shopButtonNotifier,
                 upgradeButton, upgradeButtonEffect, upgradeButtonBackground,
                 upgradeButtonActiveBackground, upgradeButtonInActiveBackground, costContainer,
                 readyGo, timerContainer, timerFill, upgradeTimeText, buttonSfx, treeLevelUpStep)}

// Shows the two largest units, or seconds alone, and cuts off the rest without rounding. For
// 104700 seconds, days is 1 and hours is 29 % 24 = 5, giving "1d 05h" with the 5 minutes dropped.
// For 429 seconds it gives "07m 09s".
std::string BottomBar::FormatUpgradeTime(long long seconds) {
  const long long s = std::llabs(seconds);
  const long long days = s / 86400, hours = s / 3600 % 24, minutes = s / 60 % 60, rest = s % 60;
  char text[48];
  if (days > 0) {
    std::snprintf(text, sizeof text, "%lldd %02lldh", days, hours);
  } else if (hours > 0) {
    std::snprintf(text, sizeof text, "%02lldh %02lldm", hours, minutes);
  } else if (minutes > 0) {
    std::snprintf(text, sizeof text, "%02lldm %02llds", minutes, rest);
  } else {
    std::snprintf(text, sizeof text, "%02llds", rest);
  }
  return text;
}

void BottomBar::OnCachedAwake() {
  audioManager = Audio::OrlinAudioManager::Instance();
  if (dailyLoginBonusButton)
    dailyLoginBonusButton->onClick.Add(this, &BottomBar::HandleDailyLoginClick);
  if (questsButton) questsButton->onClick.Add(this, &BottomBar::HandleQuestsClick);
  if (galleryButton) galleryButton->onClick.Add(this, &BottomBar::HandleGalleryClick);
  if (shopButton) shopButton->onClick.Add(this, &BottomBar::HandleShopClick);
  // The tree events belong to the class, not to one tree, so a handler can hear of a tree other
  // than the current one. HandleUpgradeTick filters for that.
  subscriptions_.Add(GameLogic::TreeRecord::OnTreeLevelUpgraded.Subscribe(
      this, &BottomBar::HandleTreeLevelUpgraded));
  subscriptions_.Add(
      GameLogic::TreeRecord::OnUpgradeTick.Subscribe(this, &BottomBar::HandleUpgradeTick));
  subscriptions_.Add(GameLogic::LocalPlayer::OnEcoPointsChanged.Subscribe(
      this, &BottomBar::HandleEcoPointsChanged));
  if (upgradeButton)
    subscriptions_.Add(upgradeButton->OnUpgrade.Subscribe(this, &BottomBar::HandleUpgradeButton));
  // The gallery dot ignores the feature lock, so it is set here and not in UpdateLock. Badges
  // registered before this point send the bar no event and have to be read from the registry.
  Show(galleryButtonNotifier.Get(), AnyOf(kGalleryClasses));
  auto& registry = GameLogic::NotifierManager::Instance();
  subscriptions_.Add(
      registry.NotifierRegistered.Subscribe(this, &BottomBar::HandleNotifierRegistered));
  subscriptions_.Add(registry.NotifierReleased.Subscribe(this, &BottomBar::HandleNotifierReleased));
  RefreshTreeButton();
  UpdateLock();
  subscriptions_.Add(
      GameLogic::FeatureLockerManager::Instance().OnItemPlacedFeaturesUnlocked.Subscribe(
          this, &BottomBar::UpdateLock));
}

// Without a HUD nothing is gated and clicks go through.
bool BottomBar::Gated() {
  auto* hud = HUD::Instance();
  return hud && !hud->AllInteractionsEnabled();
}

void BottomBar::PlayButtonSound() const {
  if (audioManager) audioManager->PlaySoundEffect(buttonSfx);
}

void BottomBar::OpenFullScreenMenu(const char* name) {
  OpenMenuLockingCamera(name);
}

void BottomBar::HandleDailyLoginClick() {
  if (Gated()) return;
  if (auto* daily = GameLogic::DailyLoginMenu::Instance()) daily->Show();
  PlayButtonSound();
}

void BottomBar::HandleQuestsClick() {
  if (Gated()) return;
  OpenFullScreenMenu("QuestMenu");
  PlayButtonSound();
}

void BottomBar::HandleGalleryClick() {
  if (Gated()) return;
  OpenFullScreenMenu("GalleryMenu");
}

void BottomBar::HandleShopClick() {
  if (Gated()) return;
  // The HUD releases the daily-shop-visit badge and plays the button sound.
  if (HUD* hud = HUD::Instance()) hud->OpenShopCategory(Shop::ShopCategory::OFFERS);
}

void BottomBar::UpdateLock() {
  const bool unlocked = ItemPlacedUnlocked();
  for (auto* button :
       {dailyLoginBonusButton.Get(), questsButton.Get(), shopButton.Get(), galleryButton.Get()}) {
    if (button) button->SetInteractable(unlocked);
  }
  Show(shopButtonEffect.Get(), unlocked);
  // While locked, the quests and shop dots are left as they are. The unlock event calls this
  // method again, and the registry is read then.
  if (!unlocked) return;
  Show(questsButtonNotifier.Get(), AnyOf(kQuestsClasses));
  Show(shopButtonNotifier.Get(), AnyOf(kShopClasses));
}

void BottomBar::HandleNotifierRegistered(const std::string& notifierClass) {
  // One registered badge is enough to light a dot, so the registry need not be asked. The class
  // lists share no entry, which makes the early return possible.
  if (IsOneOf(notifierClass, kGalleryClasses)) return Show(galleryButtonNotifier.Get(), true);
  // A quests or shop badge that arrives while locked is not lost: UpdateLock finds it in the
  // registry at the unlock.
  if (!ItemPlacedUnlocked()) return;
  if (IsOneOf(notifierClass, kQuestsClasses)) Show(questsButtonNotifier.Get(), true);
  if (IsOneOf(notifierClass, kShopClasses)) Show(shopButtonNotifier.Get(), true);
}

void BottomBar::HandleNotifierReleased(const std::string& notifierClass) {
  // A release does not simply switch the dot off, since another badge of the same group may
  // remain. With both a TaskNotifier and an AchievementNotifier registered, releasing one keeps
  // the quests dot lit.
  if (IsOneOf(notifierClass, kQuestsClasses))
    Show(questsButtonNotifier.Get(), AnyOf(kQuestsClasses));
  if (IsOneOf(notifierClass, kGalleryClasses))
    Show(galleryButtonNotifier.Get(), AnyOf(kGalleryClasses));
  if (IsOneOf(notifierClass, kShopClasses)) Show(shopButtonNotifier.Get(), AnyOf(kShopClasses));
}

void BottomBar::OnDestroy() {
  // The registries are plain objects an engine reset may delete before the scene goes: their
  // tokens then release nothing.
  subscriptions_.Clear();
}

void BottomBar::Show(engine::SceneNode* node, bool shown) {
  if (node) node->SetActive(shown);
}

void BottomBar::SetActiveBackground(bool active) {
  if (!upgradeButtonBackground) return;
  upgradeButtonBackground->SetSprite(active ? upgradeButtonActiveBackground.Shared()
                                            : upgradeButtonInActiveBackground.Shared());
}

// Draws the price look for the next level and may start the tutorial step. Having exactly the
// required points counts as affordable. At level 4 an affordable upgrade gets the lit background
// and the effect, at level 5 the background alone.
void BottomBar::Affordability(const GameData::UpdateSteps& next, double ecoPoints) {
  if (upgradeButton) upgradeButton->SetCosts(next.PointsRequired);
  const bool affordable = ecoPoints >= next.PointsRequired;
  SetActiveBackground(affordable);
  if (affordable) ActivateLevelUpStepIfShown();
  auto* tree = CurrentTree();
  Show(upgradeButtonEffect.Get(), affordable && tree && tree->TreeLevel() < kEffectBelowLevel);
}

void BottomBar::ActivateLevelUpStepIfShown() {
  if (!treeLevelUpStep || !Node()->ActiveInHierarchy()) return;
  Quarn::MenuManager* menus = Quarn::MenuManager::Instance();
  // Without a menu manager no dialog is assumed to be open, and the step is activated.
  if (menus && menus->IsAnyDialogActive()) return;
  treeLevelUpStep->Activate();
}

// Shown again after a full-screen menu or a close-up: a level that became affordable meanwhile
// starts its step now.
void BottomBar::OnCachedEnable() {
  auto* tree = CurrentTree();
  // A running upgrade shows a countdown or the ready mark, so there is no price to point the step
  // at.
  if (!tree || tree->UpgradeInProgress()) return;
  const GameData::UpdateSteps* next = tree->GetNextTreeData();
  if (next && GameLogic::LocalPlayer::Instance().EcoPoints() >= next->PointsRequired)
    ActivateLevelUpStepIfShown();
}

// The look for a tree with no next level, which callers recognise by a null GetNextTreeData.
void BottomBar::Maxed() {
  if (upgradeButton) {
    upgradeButton->SetIsMaxed(true);
    upgradeButton->SetBackgroundNativeSize();
  }
  Show(timerContainer.Get(), false);
  Show(upgradeButtonEffect.Get(), false);
}

void BottomBar::ShowCountdown(double secondsLeft, const GameData::UpdateSteps* next) {
  if (upgradeTimeText) {
    upgradeTimeText->SetText(FormatUpgradeTime(static_cast<long long>(secondsLeft)));
  }
  // A step without a duration reads as a full countdown rather than a division by 0.
  const double total = next ? next->UpgradeTimeCost : 0;
  // The fill is the share of time left, so it shrinks as the upgrade runs: 30 seconds left of 120
  // gives 0.25.
  if (timerFill) timerFill->SetFillAmount(total > 0 ? static_cast<float>(secondsLeft / total) : 1);
  Show(readyGo.Get(), false);
  Show(costContainer.Get(), false);
  Show(timerContainer.Get(), true);
  SetActiveBackground(false);
}

void BottomBar::RefreshTreeButton() {
  auto* tree = CurrentTree();
  // The bar can wake before the tree exists; the first tree event fills it in.
  if (!tree) return;
  const GameData::UpdateSteps* next = tree->GetNextTreeData();
  if (!next) return Maxed();
  // All three displays are hidden first, so each branch below only has to show its own and nothing
  // from an earlier state stays visible.
  Show(readyGo.Get(), false);
  Show(timerContainer.Get(), false);
  Show(costContainer.Get(), false);
  if (tree->UpgradeInProgress()) {
    const double left =
        (tree->UpgradeReadyTime() - GameLogic::OrlinTimeManager::Instance().CurrentTime())
            .TotalSeconds();
    // Less than a whole second left, or a ready time already past, counts as ready. Otherwise 0.9
    // seconds would be cut to 0 and shown as "00s".
    if (left < 1) {
      Show(readyGo.Get(), true);
      SetActiveBackground(true);
      return;
    }
    // Cut to whole seconds, so 59.8 reads as 59, in line with the whole seconds the tick event
    // delivers.
    ShowCountdown(static_cast<double>(static_cast<long long>(left)), next);
    Show(upgradeButtonEffect.Get(), false);
    return;
  }
  Show(costContainer.Get(), true);
  Affordability(*next, GameLogic::LocalPlayer::Instance().EcoPoints());
}

void BottomBar::HandleUpgradeTick(GameLogic::TreeRecord* tree, int secondsLeft) {
  // Ticks of other trees must not overwrite the display. Trees are matched by the ID in their
  // settings, so both settings are tested for null before either ID is read.
  auto* current = CurrentTree();
  if (!tree || !current || !current->UpgradeInProgress() || !tree->Settings() ||
      !current->Settings() || tree->Settings()->ID != current->Settings()->ID) {
    return;
  }
  if (secondsLeft <= 0) {
    Show(timerContainer.Get(), false);
    Show(readyGo.Get(), true);
    Show(costContainer.Get(), false);
    SetActiveBackground(true);
    return;
  }
  ShowCountdown(secondsLeft, current->GetNextTreeData());
}

void BottomBar::HandleEcoPointsChanged(double, double newValue) {
  auto* tree = CurrentTree();
  if (!tree) return;
  // Clears the maxed mark before looking at the tree, as the current tree may have a next level
  // again. If it has none, Maxed sets the mark straight back.
  if (upgradeButton) upgradeButton->SetIsMaxed(false);
  const GameData::UpdateSteps* next = tree->GetNextTreeData();
  if (!next) return Maxed();
  // During a running upgrade the countdown or ready mark owns the button. Going on would replace
  // its background according to the new points.
  if (tree->UpgradeInProgress()) return;
  // Uses the value carried by the event instead of reading the player's points again.
  Affordability(*next, newValue);
}

// The level argument is ignored, because the next step is read from the tree itself. The button
// goes from the countdown or ready mark back to a price, now that of the following level.
void BottomBar::HandleTreeLevelUpgraded(int) {
  auto* tree = CurrentTree();
  if (!tree) return;
  const GameData::UpdateSteps* next = tree->GetNextTreeData();
  if (!next) return Maxed();
  Show(readyGo.Get(), false);
  Show(timerContainer.Get(), false);
  Show(costContainer.Get(), true);
  Affordability(*next, GameLogic::LocalPlayer::Instance().EcoPoints());
}

// The costs passed by the button are not used. A tap opens the menu whether or not the player can
// pay, and no points are spent here.
void BottomBar::HandleUpgradeButton(double) {
  if (Gated()) return;
  // The tree-upgrade menu is content of its own; the manager reports a name it lacks.
  if (auto* manager = Quarn::MenuManager::Instance()) manager->ActivateMenu(kTreeUpgradeMenu);
}

}  // namespace Orlin::UI
