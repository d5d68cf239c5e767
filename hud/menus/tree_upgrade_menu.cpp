/*
 * Builds a row for each tree step from index 2 on, keeps the rows and the shared upgrade button in
 * line with the current tree, and runs an upgrade from the click to the closing of the menu. A
 * click spends eco points to level up at once or to start a countdown, pays acorns to end a
 * countdown early, or collects a finished one. The finishing paths meet in FinishUpgrade; its
 * level-up comes back through HandleTreeLevelUpgradeEvent, which chains scroll, fill, effects and
 * close. The flags levelUpPending, paying and lockFilling keep these flows from overlapping.
 */
#include "hud/menus/tree_upgrade_menu.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "backend/art/utilities.h"
#include "backend/formatting/currency_utilities.h"
#include "backend/gamedata/animal_data.h"
#include "backend/gamedata/item_data.h"
#include "backend/gamedata/tree_data.h"
#include "backend/hub/backend_manager.h"
#include "engine/core/rect_transform.h"
#include "engine/core/scene_node.h"
#include "engine/core/time.h"
#include "engine/ui/canvas_update_registry.h"
#include "engine/ui/controls/scroll_rect.h"
#include "engine/ui/graphics/image.h"
#include "engine/ui/text/text.h"
#include "foundation/jobs/tasklet.h"
#include "foundation/pools/scene_node_pool.h"
#include "hud/displays/bottom_bar.h"
#include "hud/hud.h"
#include "hud/hud_gate.h"
#include "hud/widgets/upgrade_button.h"
#include "progression/progression_seams.h"
#include "shop/shop_module.h"
#include "tutorial/tutorial_step_component.h"
#include "ui_framework/text/advanced_text.h"
#include "ui_framework/widgets/widget_event_listener.h"
#include "world/audio/orlin_audio_manager.h"
#include "world/localization/localization_manager.h"
#include "world/notifications/orlin_notification_manager.h"
#include "world/player/local_player.h"
#include "world/scene/world_input_gate.h"
#include "world/time/orlin_time_manager.h"
#include "world/trees/tree_manager.h"
#include "world/trees/tree_record.h"

ORLIN_CLASS(Orlin::UI::TreeUpgradeMenu, "Orlin.UI.TreeUpgradeMenu")

namespace Orlin::UI {

namespace {

void SetShown(const engine::Ref<engine::SceneNode>& node, bool shown) {
  if (node) node->SetActive(shown);
}

Backend::BackendManager* Hub() {
  return Backend::BackendManager::Instance();
}

// Without a hub the balance reads as 0, so a price above 0 counts as not affordable.
double HardCurrency() {
  Backend::BackendManager* hub = Hub();
  return hub ? hub->Player().HardCurrency().Current() : 0;
}

void PlaySound(Audio::SoundEffect sfx) {
  if (Audio::OrlinAudioManager* audio = Audio::OrlinAudioManager::Instance())
    audio->PlaySoundEffect(sfx);
}

void LogEvent(const std::string& key, Backend::TrackingParameters parameters) {
  if (Backend::BackendManager* hub = Hub()) hub->Tracking().LogEvent(key, std::move(parameters));
}

// Replaces the first occurrence only and returns the text unchanged when the token is absent:
// "Level {0}" with "{0}" and "7" gives "Level 7".
std::string Replace(std::string text, const std::string& token, const std::string& value) {
  if (const auto at = text.find(token); at != std::string::npos)
    text.replace(at, token.size(), value);
  return text;
}

// The member name of the sort ("Moss"); its number when it has none.
std::string SortName(GameData::ItemEnum::ItemSort sort) {
  for (const auto& member : engine::EnumMembersOf<GameData::ItemEnum::ItemSort>())
    if (member.value == static_cast<std::int64_t>(sort)) return member.name;
  return std::to_string(static_cast<int>(sort));
}

}  // namespace

void TreeUpgradeMenu::Reflect(engine::ClassBuilder<TreeUpgradeMenu>& b) {
  ORLIN_FIELDS(b, closeMenuDelayAfterUpgrade, maxListElementToCenter, maxListEntryTopScrollOffset,
               maxCenteringSeconds, upgradeTreeSfx, basicListItem, habitatListItem, socketListItem,
               completeListItem, listObject, firstLevelEcoGenLabel, scrollRect, contentPanel,
               upgradeButton, costContainer, acornContainer, acornCostsText, buyTextGo, readyGo,
               upgradeButtonEffect, upgradeExplosionEffect, timerContainer, timerFill,
               upgradeTimeText, paymentFailedMessage, tutorialSteps, treeUpgradeMenuTutorial)
  b.Method<&TreeUpgradeMenu::PayForTreeUpgrade>("PayForTreeUpgrade");
}

std::string TreeUpgradeMenu::FormatTime(long long durationInSeconds) {
  return BottomBar::FormatUpgradeTime(durationInSeconds);
}

// Sets a gate outside the menu to a plain on or off value. Calls are not counted in pairs here:
// opening the menu may block several times, and a single Block(false) at the end of a centring is
// meant to release it.
void TreeUpgradeMenu::Block(bool blocked) {
  GameLogic::WorldInputGate::SetInputBlocked(blocked);
}

// ---- creation and every enable ------------------------------------------------------------

void TreeUpgradeMenu::OnCachedAwake() {
  // The tree has to be known before the rows are built, since both their number and their states
  // come from it. The event handlers are subscribed after that and so find a filled list.
  treeRec = GameLogic::TreeManager::Instance().CurrentTree();
  listElemets.clear();
  CreateLevelTreeProcedure();
  if (upgradeButton)
    subscriptions_.Add(
        upgradeButton->OnUpgrade.Subscribe(this, &TreeUpgradeMenu::HandleUpgradeClick));
  subscriptions_.Add(GameLogic::LocalPlayer::OnEcoPointsChanged.Subscribe(
      this, &TreeUpgradeMenu::UpdateUpgradeButton));
  subscriptions_.Add(GameLogic::TreeRecord::OnTreeLevelUpgraded.Subscribe(
      this, &TreeUpgradeMenu::HandleTreeLevelUpgradeEvent));
  subscriptions_.Add(
      GameLogic::TreeRecord::OnUpgradeTick.Subscribe(this, &TreeUpgradeMenu::OnUpgradeTick));
  // The rows have no place before the canvas lays the new menu out: the first centring waits
  // for the end of the frame (the enable's own, started at once, sees the list unplaced).
  Block(true);
  // The wait can fire after the menu is gone. A weak reference does not keep `alive` going, so an
  // expired one tells the callback to leave `this` alone.
  std::weak_ptr<const bool> weak = alive;
  waits.push_back(Quarn::Tasklet::WaitForEndOfFrame([this, weak] {
    if (weak.expired()) return;
    Block(true);
    CenterOnPreviousLevel([] { Block(false); });
  }));
}

// Some of the events are static and outlive the menu, so the subscriptions are cleared first.
// Killing the waits also cancels a pending close or tutorial start.
void TreeUpgradeMenu::OnDestroy() {
  subscriptions_.Clear();
  for (const auto& wait : waits)
    if (wait) wait->KillTasklet();
  waits.clear();
  AbstractMenuSingleton<TreeUpgradeMenu>::OnDestroy();
}

// The order matters: treeRec is read again before the rows take their states, and the rows have
// their states before UpdateUpgradeButton, which looks at the next row's state to choose between
// the acorn price and the ready look.
void TreeUpgradeMenu::OnCachedEnable() {
  SetShown(upgradeExplosionEffect, false);
  ShowPaymentFailed(false);
  lockFilling = false;  // a fill cut short by the close; the rows follow the stored tree below
  if (HUD* hud = HUD::Instance()) {
    hud->SetForFullScreen(false, true);
    hud->EnableBottomBar(false);
  }
  treeRec = GameLogic::TreeManager::Instance().CurrentTree();
  // The rows follow the tree as it is now: a level-up made while the menu was closed (or a
  // countdown that ended meanwhile) shows when it opens again.
  if (treeRec && treeRec->Settings()) {
    const auto& steps = treeRec->Settings()->TreeUpdateSteps;
    // Row k belongs to step k + 2, the same offset that creation and RowIndexOf use. StateFor is
    // more than a query: for the next level it also sets up the shared button and timer parts.
    for (std::size_t k = 0; k < listElemets.size() && k + 2 < steps.size(); ++k)
      listElemets[k]->SetState(StateFor(steps[k + 2].Level));
  }
  Block(true);
  CenterOnPreviousLevel([] { Block(false); });
  UpdateUpgradeButton(0, GameLogic::LocalPlayer::Instance().EcoPoints());
  if (treeUpgradeMenuTutorial) treeUpgradeMenuTutorial->Activate();
  // The first row stands for level 1 and is not in listElemets, so the loop above does not reach
  // it. It is either the current level or already passed, never locked.
  if (AbstractTreeUpgradeListItem* first = FirstRow()) {
    const GameData::UpdateSteps* current = treeRec ? treeRec->GetCurrentTreeData() : nullptr;
    first->SetState(current && current->Level == 1 ? UpgradeState::Current : UpgradeState::Active);
  }
}

// Takes the first child of the list object, so it depends on the order of the children: created
// rows must come after the first-level row.
AbstractTreeUpgradeListItem* TreeUpgradeMenu::FirstRow() const {
  if (!listObject || listObject->ChildCount() == 0) return nullptr;
  engine::Transform* child = listObject->GetTransform()->GetChild(0);
  return child ? child->Node()->GetComponent<AbstractTreeUpgradeListItem>() : nullptr;
}

// ---- the list -------------------------------------------------------------------------------

void TreeUpgradeMenu::CreateLevelTreeProcedure() {
  // Step 0 gets no row, step 1 only fills the label of the first-level row, and rows are created
  // from step 2 on. With 10 steps that makes 8 rows.
  if (!treeRec || !treeRec->Settings()) return;
  const auto& steps = treeRec->Settings()->TreeUpdateSteps;
  if (firstLevelEcoGenLabel && steps.size() > 1)
    firstLevelEcoGenLabel->SetText(CurrencyUtilities::CurrencyToString(steps[1].PointsPerSecond));
  itemUnlockDict.clear();
  if (Backend::BackendManager* hub = Hub()) {
    // Turns the sockets' lists around into a map from tree level to item sort. The first item of a
    // list stands for the whole list, and when several entries name the same level the last one
    // read wins.
    for (const auto& socket : hub->GameData().Sockets()) {
      if (!socket) continue;
      for (const auto& allowed : socket->AllowedItems)
        if (!allowed.Items.empty())
          itemUnlockDict[allowed.RequiredTreeLevel] = allowed.Items.front();
    }
  }
  for (std::size_t i = 2; i < steps.size(); ++i) CreateLevelTreeListElement(steps[i]);
}

// What the level unlocks decides the kind of row: the socket comes from the step itself, the item
// from itemUnlockDict. Without a hub both stay empty and the basic template is used.
void TreeUpgradeMenu::CreateLevelTreeListElement(const GameData::UpdateSteps& step) {
  Backend::BackendManager* hub = Hub();
  std::shared_ptr<GameData::SocketData> socket = hub ? step.GetSocket(hub->GameData()) : nullptr;
  std::shared_ptr<GameData::ItemData> item;
  std::vector<std::shared_ptr<engine::Sprite>> typeIcons;
  if (const auto unlock = itemUnlockDict.find(step.Level); hub && unlock != itemUnlockDict.end()) {
    item = hub->GameData().GetItemdataBySort(unlock->second);
    if (item && !item->Animals.empty()) {
      std::vector<GameData::AnimalEnum::AnimalType> types;
      // Collects one icon per animal type in order of first appearance, from the item's first
      // animal group. Species of types A, B and A give two icons, A and B; a species without
      // settings is skipped.
      for (const auto& entry : item->Animals.front().Animals) {
        const auto animal = hub->GameData().GetSettingsForAnimalSpecies(entry.Species);
        if (!animal || std::find(types.begin(), types.end(), animal->Type) != types.end()) continue;
        types.push_back(animal->Type);
        const Utilities* art = Utilities::Instance();
        typeIcons.push_back(art ? art->GetWhiteAnimalCategoryIconByType(animal->Type) : nullptr);
      }
    }
  }
  engine::SceneNode* templ = item && socket ? completeListItem.Get()
                             : item         ? habitatListItem.Get()
                             : socket       ? socketListItem.Get()
                                            : basicListItem.Get();
  const UpgradeState state = StateFor(step.Level);
  engine::SceneNode* copy =
      templ ? Quarn::SceneNodePool::Instantiate(templ, listObject.Get()) : nullptr;
  auto* row = copy ? copy->GetComponent<AbstractTreeUpgradeListItem>() : nullptr;
  // A missing template and a template without a row component both end here, with a log entry and
  // nothing added to the list.
  if (!row) {
    engine::Debug::LogError(
        "TreeUpgradeMenu: no row template for level " + std::to_string(step.Level), this);
    return;
  }
  copy->SetActive(true);
  const std::string eco = CurrencyUtilities::CurrencyToString(step.PointsPerSecond);
  // The cast picks the SetData that takes an item. It covers complete rows too, since their class
  // derives from the habitat one.
  if (auto* itemRow = dynamic_cast<UnlockHabitatTreeUpgradeListItem*>(row); itemRow && item)
    itemRow->SetData(eco, step.Level, item, typeIcons);
  else
    row->SetData(eco, step.Level);
  // Comes after SetData because a habitat row starts its icon load here and needs the item for it.
  row->SetState(state);
  listElemets.push_back(row);
}

// Compares the level with the tree's. With the tree at 4 and the next step at 5, level 3 is
// Active, 4 is Current, 6 is Inactive, and 5 depends on the countdown. For that next level the
// method also shows or hides the price, timer and ready parts, so calling it changes the button
// area. Without a tree the current level counts as 0.
UpgradeState TreeUpgradeMenu::StateFor(int level) {
  const int current = treeRec ? treeRec->TreeLevel() : 0;
  if (level == current) return UpgradeState::Current;
  if (level < current) return UpgradeState::Active;
  const GameData::UpdateSteps* next = NextStep();
  if (!next || level != next->Level) return UpgradeState::Inactive;
  if (!treeRec->UpgradeInProgress()) {
    if (upgradeButton && next) upgradeButton->SetCosts(next->PointsRequired);
    SetShown(costContainer, true);
    SetShown(buyTextGo, true);
    SetShown(readyGo, false);
    SetShown(timerContainer, false);
    SetShown(acornContainer, false);
    return UpgradeState::NextUpgrade;
  }
  const double left = SecondsLeft();
  // Less than a whole second left counts as ready. That agrees with OnUpgradeTick when it gets
  // whole seconds cut down: 0.8 becomes 0 there and ends the countdown as well.
  if (left < 1) {
    SetShown(timerContainer, false);
    SetShown(costContainer, false);
    SetShown(acornContainer, false);
    SetShown(readyGo, true);
    SetShown(buyTextGo, true);
    return UpgradeState::UpgradeReady;
  }
  if (upgradeTimeText)
    upgradeTimeText->SetText(FormatTime(static_cast<long long>(std::trunc(left))));
  const double time = next ? next->UpgradeTimeCost : 0;
  // The timer bar shows the time left and so runs down: 30 of 120 seconds left give 0.25. A step
  // without a duration shows a full bar instead of dividing by zero.
  if (timerFill) timerFill->SetFillAmount(time > 0 ? static_cast<float>(left / time) : 1.0f);
  SetShown(acornContainer, true);
  if (acornCostsText)
    acornCostsText->SetText(std::to_string(CurrencyUtilities::GetTreeUpgradeAcornCosts(left)));
  SetShown(timerContainer, true);
  SetShown(costContainer, false);
  SetShown(buyTextGo, false);
  SetShown(readyGo, false);
  return UpgradeState::UpgradeInProgress;
}

// Finds the step by its level and shifts its position by the two steps that have no created row: a
// level found at step 5 is row 3. Step 1 gives -1, so callers must check for a negative index
// before using it on the list.
int TreeUpgradeMenu::RowIndexOf(int level) const {
  if (!treeRec || !treeRec->Settings()) return kNoRow;
  const auto& steps = treeRec->Settings()->TreeUpdateSteps;
  for (std::size_t i = 0; i < steps.size(); ++i)
    if (steps[i].Level == level) return static_cast<int>(i) - 2;
  return kNoRow;
}

// Returns null at the top level, without a tree, or when the index lies outside the list; callers
// handle a missing row.
AbstractTreeUpgradeListItem* TreeUpgradeMenu::NextRow() const {
  const GameData::UpdateSteps* next = NextStep();
  const int index = next ? RowIndexOf(next->Level) : kNoRow;
  return index >= 0 && index < static_cast<int>(listElemets.size()) ? listElemets[index] : nullptr;
}

const GameData::UpdateSteps* TreeUpgradeMenu::NextStep() const {
  return treeRec ? treeRec->GetNextTreeData() : nullptr;
}

// Turns negative once the ready time has passed, and is 0 without a tree. Both fall under the
// "less than 1" test in StateFor.
double TreeUpgradeMenu::SecondsLeft() const {
  if (!treeRec) return 0;
  return (treeRec->UpgradeReadyTime() - GameLogic::OrlinTimeManager::Instance().CurrentTime())
      .TotalSeconds();
}

// ---- the button -------------------------------------------------------------------------------

void TreeUpgradeMenu::SetButtonInteractable(bool interactable) {
  if (!upgradeButton) return;
  upgradeButton->SetInteractable(interactable);
  // Its pointer listener (press feedback) follows: a button that cannot be used does not react.
  if (auto* listener = upgradeButton->Node()->GetComponent<Quarn::WidgetEventListener>())
    listener->SetEnabled(interactable);
}

// Also the handler for changes of the eco points; the first argument is ignored and the second is
// compared with the price. The parts that depend on the state are hidden first and then shown
// again by the matching branch. Without a next step the whole button goes away.
void TreeUpgradeMenu::UpdateUpgradeButton(double, double ecoPoints) {
  SetShown(readyGo, false);
  SetShown(acornContainer, false);
  SetShown(buyTextGo, false);
  const auto& tree = GameLogic::TreeManager::Instance().CurrentTree();
  const GameData::UpdateSteps* next = tree ? tree->GetNextTreeData() : nullptr;
  if (!next) {
    if (upgradeButton) upgradeButton->Node()->SetActive(false);
    SetShown(timerContainer, false);
    SetShown(upgradeButtonEffect, false);
    return;
  }
  if (tree->UpgradeInProgress()) {
    AbstractTreeUpgradeListItem* row = NextRow();
    // Trusts the row's state and not the clock. While the lock fill runs the tree is already in
    // progress but the row still says NextUpgrade, so neither branch below applies and the button
    // keeps its interactable setting.
    const UpgradeState state = row ? row->GetState() : UpgradeState::NextUpgrade;
    if (state == UpgradeState::UpgradeInProgress) {
      const int price = CurrencyUtilities::GetTreeUpgradeAcornCosts(SecondsLeft());
      SetShown(upgradeButtonEffect, false);
      SetButtonInteractable(HardCurrency() >= price);
      if (acornCostsText) acornCostsText->SetText(std::to_string(price));
      SetShown(acornContainer, true);
    } else if (state == UpgradeState::UpgradeReady) {
      SetButtonInteractable(true);
      SetShown(upgradeButtonEffect, true);
      SetShown(buyTextGo, true);
      SetShown(readyGo, true);
      SetShown(costContainer, false);
      SetShown(acornContainer, false);
    }
  } else {
    const bool affordable = ecoPoints >= next->PointsRequired;
    if (upgradeButton) upgradeButton->SetCosts(next->PointsRequired);
    SetButtonInteractable(affordable);
    SetShown(costContainer, true);
    SetShown(buyTextGo, true);
    SetShown(upgradeButtonEffect, affordable);
  }
  if (upgradeButton) upgradeButton->Node()->SetActive(true);
}

// Handles the one button for three actions: collect a finished upgrade, pay acorns to end a
// countdown, or buy the next level with eco points. During a countdown `costs` is not used, as
// PayForTreeUpgrade works out its own price.
void TreeUpgradeMenu::HandleUpgradeClick(double costs) {
  const GameData::UpdateSteps* next = NextStep();
  // A finishing click or a payment already under way takes no second one.
  if (!next || levelUpPending || paying || lockFilling) return;
  if (treeRec->UpgradeInProgress()) {
    AbstractTreeUpgradeListItem* row = NextRow();
    const UpgradeState state = row ? row->GetState() : UpgradeState::NextUpgrade;
    if (state == UpgradeState::UpgradeReady) {
      SetShown(timerContainer, false);
      // The countdown is cleared before FinishUpgrade so that the save made there holds the new
      // level without an upgrade still running.
      treeRec->SetUpgradeInProgress(false);
      Block(true);
      FinishUpgrade();
    } else if (state == UpgradeState::UpgradeInProgress) {
      PayForTreeUpgrade();
    }
    return;
  }
  GameLogic::LocalPlayer& player = GameLogic::LocalPlayer::Instance();
  // Having exactly the price is enough: 500 points buy an upgrade for 500.
  if (costs > player.EcoPoints()) return;
  Block(true);
  player.ReduceEcoPoints(costs);
  if (next->UpgradeTimeCost <= 0)
    FinishUpgrade();
  else
    StartTimedUpgrade();
}

// Expects a next step and a tree, which HandleUpgradeClick has checked, and eco points that are
// already spent. The rest of the method turns that payment into a stored countdown before anything
// is animated.
void TreeUpgradeMenu::StartTimedUpgrade() {
  const GameData::UpdateSteps* next = NextStep();
  SetShown(upgradeButtonEffect, false);
  GameLogic::LocalizationManager& texts = GameLogic::LocalizationManager::Instance();
  GameLogic::OrlinNotificationManager::Instance().ActivateNotification(
      kNotificationId, next->UpgradeTimeCost, texts.GetLocalization("PUSH_TITLE_TREE_UPGRADE"),
      Replace(texts.GetLocalization("PUSH_MESSAGE_TREE_UPGRADE"), "{0}",
              std::to_string(next->Level)),
      kNotificationIcon);
  PlaySound(upgradeTreeSfx);
  // The server counts the price of finishing early from when it learns the tree's level.
  if (Backend::BackendManager* hub = Hub()) hub->User().SetTreeUserData();
  // The countdown is recorded with the payment and both are saved before the row animates, so a
  // quit, a loss of focus or a kill during the fill keeps the upgrade that was paid for.
  treeRec->SetUpgradeInProgress(true);
  treeRec->SetUpgradeReadyTime(
      GameLogic::OrlinTimeManager::Instance().CurrentTime().AddSeconds(next->UpgradeTimeCost));
  GameLogic::OrlinTimeManager::Instance().SaveEverything(true);
  // While this is set, ticks are ignored and clicks refused, so the timer parts do not appear
  // before the bar has reached the lock.
  lockFilling = true;
  // Runs after the fill, when the row is already UpgradeInProgress. The flag has to drop before
  // the direct OnUpgradeTick call, which would otherwise return at once and leave the acorn price
  // and the button unset.
  auto stored = [this, weak = std::weak_ptr<const bool>(alive)] {
    if (weak.expired() || !treeRec) return;
    lockFilling = false;
    if (upgradeTimeText)
      upgradeTimeText->SetText(FormatTime(static_cast<long long>(std::trunc(SecondsLeft()))));
    if (timerFill) timerFill->SetFillAmount(1);
    SetShown(timerContainer, true);
    SetShown(buyTextGo, false);
    OnUpgradeTick(treeRec.get(), static_cast<int>(std::trunc(SecondsLeft())));
    Block(false);
  };
  // With no row to animate, the closing step runs at once, so the input block is still released.
  if (AbstractTreeUpgradeListItem* row = NextRow())
    row->FillProgressToLock(std::move(stored));
  else
    stored();
}

// Ticks come from a static event and may belong to another tree, so the settings' IDs are compared
// before anything is shown. The empty-subscription test stops work after OnDestroy.
void TreeUpgradeMenu::OnUpgradeTick(GameLogic::TreeRecord* tree, int remainingTime) {
  if (subscriptions_.Empty() || lockFilling || !tree || !treeRec || !treeRec->UpgradeInProgress())
    return;
  if (!tree->Settings() || !treeRec->Settings() || tree->Settings()->ID != treeRec->Settings()->ID)
    return;
  AbstractTreeUpgradeListItem* row = NextRow();
  if (remainingTime <= 0) {
    // Lets the change to ready happen once: after SetState the row is no longer UpgradeInProgress,
    // and later ticks at zero return here.
    if (!row || row->GetState() != UpgradeState::UpgradeInProgress) return;
    row->SetState(UpgradeState::UpgradeReady);
    SetShown(timerContainer, false);
    SetShown(acornContainer, false);
    SetShown(costContainer, false);
    SetShown(readyGo, true);
    SetShown(buyTextGo, true);
    SetShown(upgradeButtonEffect, true);
    SetButtonInteractable(true);
    return;
  }
  const GameData::UpdateSteps* next = NextStep();
  if (upgradeTimeText) upgradeTimeText->SetText(FormatTime(remainingTime));
  const double time = next ? next->UpgradeTimeCost : 0;
  if (timerFill)
    timerFill->SetFillAmount(time > 0 ? static_cast<float>(remainingTime / time) : 1.0f);
  // The price is worked out again from the exact time left on each running tick, and the button is
  // checked against the current acorns, so both follow the clock.
  const int price = CurrencyUtilities::GetTreeUpgradeAcornCosts(SecondsLeft());
  if (acornCostsText) acornCostsText->SetText(std::to_string(price));
  SetButtonInteractable(HardCurrency() >= price);
  SetShown(costContainer, false);
  SetShown(acornContainer, true);
  SetShown(timerContainer, true);
}

// Asks the shop to end the countdown for acorns. Nothing about the tree changes until the answer
// arrives: success clears the countdown and levels up, refusal leaves it running and shows the
// message. A price of 0 or less is not sent.
void TreeUpgradeMenu::PayForTreeUpgrade() {
  if (!treeRec || !treeRec->UpgradeInProgress() || paying || levelUpPending) return;
  const int price = CurrencyUtilities::GetTreeUpgradeAcornCosts(SecondsLeft());
  if (price <= 0 || HardCurrency() < price) return;
  Backend::BackendManager* hub = Hub();
  ShowPaymentFailed(false);
  Block(true);
  // Set before the request goes out, so a second click is refused while waiting and an answer that
  // arrives during the call can still clear it.
  paying = true;
  const auto weak = std::weak_ptr<const bool>(alive);
  auto refused = [this, weak](const Backend::BackendError&) {
    if (weak.expired()) return;
    // Nothing was granted: the countdown, the acorns and the level stay as they were.
    paying = false;
    Block(false);
    ShowPaymentFailed(true);
  };
  if (!hub) {
    refused(Backend::BackendError::Make(engine::services::BackendErrorCode::ServiceUnavailable,
                                        "no hub"));
    return;
  }
  hub->Shop().PayForTreeUpgrade(
      price,
      [this, weak] {
        if (weak.expired() || !treeRec) return;
        paying = false;
        // The countdown ends early, so the notification planned for its end is cancelled before
        // the level-up.
        GameLogic::OrlinNotificationManager::Instance().DisableNotification(kNotificationId);
        SetShown(timerContainer, false);
        treeRec->SetUpgradeInProgress(false);
        FinishUpgrade();
      },
      refused);
}

void TreeUpgradeMenu::ShowPaymentFailed(bool shown) {
  SetShown(paymentFailedMessage, shown);
}

// Needs a tree, and its callers have already settled the payment or the countdown. It starts the
// level-up but does not animate the rows; that begins when the tree reports its new level.
void TreeUpgradeMenu::FinishUpgrade() {
  const int before = treeRec->TreeLevel();
  GameLogic::TaskManager::Instance().ProgressTask(GameData::TaskEnum::TaskType::IncreaseTreeLevel,
                                                  1);
  Backend::BackendManager* hub = Hub();
  if (hub) hub->User().SetTreeUserData();
  LogEvent("level_reached",
           {{"Type", std::string("Tree")},
            {"Name", treeRec->Settings() ? treeRec->Settings()->Name : std::string()},
            {"Level", before}});
  // Must be set before the level-up call: HandleTreeLevelUpgradeEvent ignores events without it,
  // so one raised inside that call would be lost.
  levelUpPending = true;
  GameLogic::TreeManager::Instance().LevelUpCurrentTree();
  // The level and what paid for it (eco points, or the end of the countdown) in one commit.
  GameLogic::OrlinTimeManager::Instance().SaveEverything(true);
  PlaySound(upgradeTreeSfx);
  if (upgradeExplosionEffect) {
    // Switching it off first makes the next line a real activation, even if the effect was left on
    // by an earlier upgrade.
    upgradeExplosionEffect->SetActive(false);
    upgradeExplosionEffect->SetActive(true);
  }
}

// ---- the level-up sequence ----------------------------------------------------------------------

void TreeUpgradeMenu::HandleTreeLevelUpgradeEvent(int treeLevel) {
  // Level-ups that this menu did not start are ignored. Clearing the flag right away lets one
  // finished upgrade run the sequence once.
  if (!levelUpPending) return;
  levelUpPending = false;
  const auto weak = std::weak_ptr<const bool>(alive);
  // The last stage, shared by the full sequence and the shortcut for a level without a created
  // row. Both waits start together: with a delay of 2 seconds the menu closes after 2 and the
  // tutorial steps start after 5.
  auto close = [this, weak] {
    if (weak.expired()) return;
    CenterOnCurrentLevel(nullptr);
    waits.push_back(Quarn::Tasklet::WaitForSeconds(closeMenuDelayAfterUpgrade, [weak] {
      if (weak.expired()) return;
      if (HUD* hud = HUD::Instance()) hud->SetToDefault();
      GameLogic::HudGate::Instance().SetActive(false);
      GameLogic::TreeManager& trees = GameLogic::TreeManager::Instance();
      trees.HandleTreeLevelUpgradedEvent(trees.CurrentTree() ? trees.CurrentTree()->TreeLevel()
                                                             : 0);
      if (Quarn::MenuManager* manager = Quarn::MenuManager::Instance())
        manager->DeactivateMenu(kMenuName);
    }));
    // The new level's explanations, once the rebuilt world shows.
    waits.push_back(Quarn::Tasklet::WaitForSeconds(closeMenuDelayAfterUpgrade + 3, [this, weak] {
      if (weak.expired()) return;
      Tutorial::ActivateEach(tutorialSteps);
    }));
  };
  const int index = RowIndexOf(treeLevel);
  if (index < 0 || index >= static_cast<int>(listElemets.size())) {
    close();
    return;
  }
  // Scrolls to the row before the new level's, then fills the new one. For row 3 the view settles
  // on row 2 first. The following stages are nested callbacks, so each starts when the one before
  // it has finished.
  CenterOnPreviousLevel([this, weak, index, close] {
    if (weak.expired()) return;
    treeRec = GameLogic::TreeManager::Instance().CurrentTree();
    UpdateUpgradeButton(0, GameLogic::LocalPlayer::Instance().EcoPoints());
    AbstractTreeUpgradeListItem* row = listElemets[index];
    row->FillProgress([this, weak, index, row, close] {
      if (weak.expired() || !treeRec) return;
      if (AbstractTreeUpgradeListItem* first = FirstRow()) first->SetState(UpgradeState::Active);
      Backend::BackendManager* hub = Hub();
      const auto& steps = treeRec->Settings()->TreeUpdateSteps;
      // Reverses the shift of RowIndexOf to get from the row back to its step: row 3 reads step 5.
      // It captures by reference and is used only within this callback.
      const auto stepSocket = [&]() -> std::shared_ptr<GameData::SocketData> {
        const std::size_t step = static_cast<std::size_t>(index) + 2;
        if (!hub || step >= steps.size()) return nullptr;
        return steps[step].GetSocket(hub->GameData());
      };
      if (auto* itemRow = dynamic_cast<UnlockHabitatTreeUpgradeListItem*>(row);
          itemRow && itemRow->Data()) {
        LogEvent("unlock", {{"unlock_id", SortName(itemRow->Data()->Sort)},
                            {"unlock_name", std::string("item")}});
      }
      // Socket and complete rows are unrelated classes, so both casts are needed. A complete row
      // with an item also passes the test above and can log two unlocks, one for the item and one
      // for the socket.
      if (dynamic_cast<UnlockSocketTreeUpgradeListItem*>(row) ||
          dynamic_cast<CompleteTreeUpgradeListItem*>(row)) {
        if (const auto socket = stepSocket())
          LogEvent("unlock", {{"unlock_id", socket->ID}, {"unlock_name", std::string("socket")}});
      }
      // The filled row is already Current, so only its neighbours change. The state is set
      // directly because StateFor would also switch the button parts. Row 0 has no predecessor in
      // the list; the first-level row was handled above.
      if (index + 1 < static_cast<int>(listElemets.size()))
        listElemets[index + 1]->SetState(UpgradeState::NextUpgrade);
      if (index >= 1) listElemets[index - 1]->SetState(UpgradeState::Active);
      row->PlayUpgradeAnimations(close);
    });
  });
}

// ---- scrolling
// ------------------------------------------------------------------------------------

void TreeUpgradeMenu::CenterOnPreviousLevel(Callback onCenteringFinished) {
  // One row before the current level; for the lowest levels this falls below -1 and Center brings
  // it back to the first-level row.
  Center(CurrentRowIndex() - 1, std::move(onCenteringFinished));
}

void TreeUpgradeMenu::CenterOnCurrentLevel(Callback onCenteringFinished) {
  Center(CurrentRowIndex(), std::move(onCenteringFinished));
}

// A level without a row becomes -1, which Center reads as the first-level row.
int TreeUpgradeMenu::CurrentRowIndex() const {
  const int index = treeRec ? RowIndexOf(treeRec->TreeLevel()) : kNoRow;
  return index == kNoRow ? -1 : index;
}

void TreeUpgradeMenu::Center(int index, Callback onCenteringFinished) {
  // The lower bound of -1 stands for the first-level row, so it is valid even for an empty list,
  // where both bounds are -1.
  index = std::clamp(index, -1, static_cast<int>(listElemets.size()) - 1);
  // A centring that is cut off never calls its callback. When two overlap at opening, the later
  // one's callback releases the input.
  if (centerRot.IsRunning()) StopRoutine(centerRot);
  centering = false;
  // An inactive menu does not scroll, but the callback still runs so that a waiting sequence or
  // input block can go on.
  if (!Node()->ActiveInHierarchy()) {
    if (onCenteringFinished) onCenteringFinished();
    return;
  }
  // The routine reads the rows' positions when it starts, so the layout has to be up to date
  // first; new rows would otherwise be measured where they were before being placed.
  if (listObject)
    if (auto* rect = dynamic_cast<engine::RectTransform*>(listObject->GetTransform()))
      engine::CanvasUpdateRegistry::ForceRebuildLayoutImmediate(rect);
  // Set before the start, since a routine without a target finishes without waiting and its
  // callback must be the last to write the flag.
  centering = true;
  centerRot = StartRoutine(CenteringRoutine(index, [this, cb = std::move(onCenteringFinished)] {
    centering = false;
    if (cb) cb();
  }));
}

engine::Routine TreeUpgradeMenu::CenteringRoutine(int indexToCenter, Callback onFinishedCentering) {
  // Rows past the limit use the limit's row as target: with a limit of 6, rows 6, 7 and 12 scroll
  // to the same place, and the extra offset below is added for them.
  const int index = std::min(indexToCenter, maxListElementToCenter);
  engine::SceneNode* target = nullptr;
  if (index < 0) {
    if (AbstractTreeUpgradeListItem* first = FirstRow()) target = first->Node();
  } else if (index < static_cast<int>(listElemets.size())) {
    target = listElemets[index]->Node();
  }
  if (!target || !contentPanel || !scrollRect) {
    if (onFinishedCentering) onFinishedCentering();
    co_return;
  }
  const engine::Transform* view = scrollRect->Node()->GetTransform();
  // Both positions are taken in the view's space, and their difference is where the content has to
  // stand: content at y 200 and a target at y -150 give 350. The goal is worked out once and does
  // not follow later layout changes.
  glm::vec2 goal = glm::vec2(view->InverseTransformPoint(contentPanel->Position())) -
                   glm::vec2(view->InverseTransformPoint(target->GetTransform()->Position()));
  if (index == maxListElementToCenter) goal.y += maxListEntryTopScrollOffset;
  glm::vec2 velocity(0);
  double elapsed = 0;
  // A target the content cannot reach (clamped by the view, or moved by a drag) gives up after
  // `maxCenteringSeconds` instead of holding input blocked for good.
  while (std::abs(contentPanel->AnchoredPosition().y - goal.y) > 10 &&
         elapsed < maxCenteringSeconds) {
    const float dt = static_cast<float>(engine::Time::DeltaTime());
    glm::vec2 position = contentPanel->AnchoredPosition();
    position.x = engine::SmoothDamp(position.x, goal.x, velocity.x, 0.5f, dt);
    position.y = engine::SmoothDamp(position.y, goal.y, velocity.y, 0.5f, dt);
    contentPanel->SetAnchoredPosition(position);
    // A frame with no time step counts as a sixtieth of a second, so the limit is reached even
    // while time stands still: 3 seconds take about 180 such frames.
    elapsed += dt > 0 ? dt : 1.0 / 60;
    co_await engine::WaitForEndOfFrame{};
  }
  // Runs both on arrival and when the time limit ends the loop, so callers cannot take it as proof
  // that the target was reached.
  if (onFinishedCentering) onFinishedCentering();
}

}  // namespace Orlin::UI
