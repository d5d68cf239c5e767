/*
 * Builds the item categories and their cards, and runs the detail view that buys and upgrades.
 * Init makes one category per type and loads its items; a category switched on refills the card
 * list that all categories share. A tapped card raises a static event, and the category that owns
 * the item opens the detail view and passes its list on. Buying or upgrading there changes the
 * item's record, whose events make the matching card redraw itself. Locks and prices are worked
 * out from the current tree level and balance whenever they are needed, not stored.
 */
#include "collection/gallery/item_gallery.h"

#include "backend/art/utilities.h"
#include "backend/gamedata/game_data_names.h"
#include "backend/gamedata/i_game_data_module.h"
#include "backend/gamedata/item_data.h"
#include "backend/hub/backend_manager.h"
#include "collection/detail/item_detail_dialogue.h"
#include "collection/gallery/gallery_common.h"
#include "collection/sheets/item_gallery_sheet.h"
#include "engine/core/log.h"
#include "engine/core/scene_node.h"
#include "engine/core/transform.h"
#include "engine/ui/controls/button.h"
#include "engine/ui/graphics/image.h"
#include "engine/ui/text/text.h"
#include "foundation/pools/scene_node_pool.h"
#include "hud/counters/text_counter.h"
#include "hud/widgets/upgrade_button.h"
#include "progression/notifiers/notifier_manager.h"
#include "tutorial/tutorial_step_component.h"
#include "ui_framework/text/advanced_text.h"
#include "ui_framework/widgets/widget_event_listener.h"
#include "world/items/item_manager.h"
#include "world/items/item_record.h"
#include "world/player/local_player.h"
#include "world/sockets/item_placement.h"
#include "world/trees/tree_manager.h"
#include "world/trees/tree_record.h"

ORLIN_CLASS(Orlin::UI::ItemGalleryMenu, "Orlin.UI.ItemGalleryMenu")
ORLIN_CLASS(Orlin::UI::ItemGalleryCategoryView, "Orlin.UI.ItemGalleryCategoryView")
ORLIN_CLASS(Orlin::UI::ItemGalleryCard, "Orlin.UI.ItemGalleryCard")
ORLIN_CLASS(Orlin::UI::ItemGalleryDetailView, "Orlin.UI.ItemGalleryDetailView")

namespace Orlin::UI {

namespace {
using ItemType = GameData::ItemEnum::ItemType;
// The badge class used to look badges up, to filter badge events and to release a badge; the three
// must agree.
constexpr const char* kItemNotifier = "ItemNotifier";

double Balance() {
  return GameLogic::LocalPlayer::Instance().EcoPoints();
}
// Keyed by the item's Sort and taken from the detail dialogue, so gallery and dialogue apply the
// same tree level.
int RequiredTreeLevel(const GameData::ItemData& item) {
  return ItemDetailDialogue::GetRequiredTreeLevelByItemSort(static_cast<int>(item.Sort));
}
// Can be null; the callers here test the record before they use it.
std::shared_ptr<GameLogic::ItemRecord> RecordOf(const GameData::ItemData& item) {
  return GameLogic::ItemManager::Instance().GetRecordForItemSort(item.Sort);
}
void ShowNode(engine::Component* component, bool shown) {
  if (component) component->Node()->SetActive(shown);
}
}  // namespace

int CurrentTreeLevel() {
  const auto& tree = GameLogic::TreeManager::Instance().CurrentTree();
  return tree ? tree->TreeLevel() : 0;
}

// ---- page

void ItemGalleryMenu::Reflect(engine::ClassBuilder<ItemGalleryMenu>& b) {
  // The page's inherited fields are listed too, since GalleryPageBase has no Reflect of its own.
  ORLIN_FIELDS(b, tutorialStep, categoryToggleTransform, rowsTransform, categoryToggleGroup,
               categoryView, detailView, header, buttonSfx)
}

void ItemGalleryMenu::Init() {
  if (!StartBuild()) return;
  Utilities* art = Utilities::Instance();
  // The types by their unsigned value (None, -1, would come last); bark and stem holes have no
  // category of their own.
  for (const ItemType type :
       {ItemType::Root, ItemType::Ground, ItemType::Trunk, ItemType::Treetop}) {
    ItemGalleryCategoryView* view = AddCategory();
    // A copy that could not be made costs only its own category; the loop goes on with the next
    // type.
    if (!view) continue;
    if (art) view->SetIcon(art->GetItemCategoryIconByType(type, true));
    // Goes before Setup, which picks the items and the badge by type.
    view->SetTypeField(type);
    view->Setup();
  }
  // Runs after the loop, when the item lists are loaded: a category switched on builds its cards
  // from itemSettings.
  SelectFirstCategory();
}

void ItemGalleryMenu::OnCachedEnable() {
  GalleryPage::OnCachedEnable();
  if (tutorialStep) tutorialStep->Activate();
}

// ---- category

void ItemGalleryCategoryView::Reflect(engine::ClassBuilder<ItemGalleryCategoryView>& b) {
  ORLIN_FIELDS(b, showItemCardSfx, buttonSfx, card)
  b.template Method<&ItemGalleryCategoryView::ToggleValueChanged>("ToggleValueChanged");
}

// Reloads items, badge and counter but leaves the cards standing; they follow at the next
// UpdateView.
void ItemGalleryCategoryView::SetType(ItemType value) {
  type = value;
  Setup();
}
void ItemGalleryCategoryView::SetDetailView(ItemGalleryDetailView* view) {
  detailView = view;
}
void ItemGalleryCategoryView::Setup() {
  // Emptied first, so without a backend the category has no items and its counter reads "0/0".
  itemSettings.clear();
  if (Backend::BackendManager* hub = Backend::BackendManager::Instance())
    itemSettings = hub->GameData().GetAllItemDataByType(type);
  UpdateBadge();
  UpdateCollected();
}

void ItemGalleryCategoryView::UpdateBadge() {
  // Asks by item type alone, passed as its number; the animal type is not used for items.
  ShowBadge(GameLogic::NotifierManager::Instance().HasNotifiersOfType(
      kItemNotifier, GameLogic::NotifierManager::AnimalType::None, static_cast<int>(type)));
}

void ItemGalleryCategoryView::OnCachedEnable() {
  // Cleared first, so enabling twice does not leave a handler subscribed twice.
  subscriptions_.Clear();
  subscriptions_.Add(
      ItemGalleryCard::OnCardClicked.Subscribe(this, &ItemGalleryCategoryView::OnCardClicked));
  // Rebuilds the cards if this category is on, as purchases and tree growth may have changed them
  // while the page was closed.
  if (toggle) ToggleValueChanged(toggle->IsOn());
  UpdateCollected();
  auto& notifiers = GameLogic::NotifierManager::Instance();
  subscriptions_.Add(notifiers.NotifierRegistered.Subscribe(
      this, &ItemGalleryCategoryView::HandleNotifierChanged));
  subscriptions_.Add(
      notifiers.NotifierReleased.Subscribe(this, &ItemGalleryCategoryView::HandleNotifierChanged));
}

void ItemGalleryCategoryView::OnDisable() {
  subscriptions_.Clear();
}

// Counts items that have a record and that the tree allows, bought or not. With the tree at level
// 5 and three recorded items asking for 1, 3 and 7, the counter reads "2/3".
void ItemGalleryCategoryView::UpdateCollected() {
  const int treeLevel = CurrentTreeLevel();
  int collected = 0;
  for (const auto& item : itemSettings)
    if (item && RecordOf(*item) && RequiredTreeLevel(*item) <= treeLevel) ++collected;
  ShowCollected(collected, itemSettings.size());
}

void ItemGalleryCategoryView::HandleNotifierChanged(const std::string& targetType) {
  if (targetType == kItemNotifier) UpdateBadge();
}

void ItemGalleryCategoryView::ToggleValueChanged(bool change) {
  // Switching off does nothing, since the category switched on next clears the shared list itself.
  if (change) UpdateView();
}

void ItemGalleryCategoryView::CleanListTransform() {
  Gallery::DestroyChildren(listTransform.Get());
}

void ItemGalleryCategoryView::UpdateView() {
  // The list may still hold another category's cards, so it is emptied before this one adds its
  // own.
  CleanListTransform();
  SetHeaderText("GALLERY_ITEMS_HEADER_TYPE_" + std::to_string(static_cast<int>(type)));
  int index = 0;
  for (const auto& item : itemSettings) {
    if (!item) continue;
    engine::SceneNode* copy =
        Gallery::NewCard(card ? card->Node() : nullptr, listTransform.Get(), item->Name);
    if (auto* itemCard = copy ? copy->GetComponent<ItemGalleryCard>() : nullptr) {
      // Fills the card at once through SetupCard; Index is read only later, when the card is
      // tapped.
      itemCard->SetCardData({item, RequiredTreeLevel(*item)});
      itemCard->Index = index;
    }
    ++index;
  }
}

void ItemGalleryCategoryView::OnCardClicked(int index, std::shared_ptr<GameData::ItemData> data) {
  if (!data || !detailView) return;
  // The click event is static and reaches each enabled category, so the item is looked up by name
  // and foreign cards are ignored.
  const bool mine = std::any_of(itemSettings.begin(), itemSettings.end(),
                                [&](const auto& item) { return item && item->Name == data->Name; });
  if (!mine) return;
  // Must come before the list is handed over: SetItemCategoryData draws the entry at CurrentIndex
  // straight away.
  detailView->OpenAt(index);
  detailView->SetItemCategoryData(itemSettings);
  Collection::PlaySound(showItemCardSfx);
}

// ---- card

void ItemGalleryCard::Reflect(engine::ClassBuilder<ItemGalleryCard>& b) {
  ORLIN_FIELDS(b, lockedContainer, unlockedContainer, notBoughtContainer, background, icon,
               currentLevel, maxLevel, notBoughtCurrentLevel, notBoughtMaxLevel, notifier)
  b.template Method<&ItemGalleryCard::ToggleView>("ToggleView");
}

void ItemGalleryCard::OnCachedEnable() {
  if (icon) icon->SetEnabled(false);
  subscriptions_.Clear();
  // Upgrades and purchases share one handler, because either can change the container, level text
  // and icon together.
  subscriptions_.Add(GameLogic::ItemRecord::OnUpgrade.Subscribe(this, &ItemGalleryCard::OnUpgrade));
  subscriptions_.Add(
      GameLogic::ItemRecord::OnPurchased.Subscribe(this, &ItemGalleryCard::OnUpgrade));
}

void ItemGalleryCard::OnDisable() {
  subscriptions_.Clear();
}

void ItemGalleryCard::SetCardData(ItemGalleryCardData data) {
  cardData = std::move(data);
  SetupCard();
}

bool ItemGalleryCard::Locked() const {
  // Worked out at each call, so a grown tree counts at the next tap or redraw. Level 3 locks an
  // item asking for 4 and allows one asking for 3.
  return CurrentTreeLevel() < cardData.RequiredTreeLevel;
}

// Shows one of three containers: locked, not bought or bought. The lock is tested first, so a
// bought item below its tree level still appears locked.
void ItemGalleryCard::SetupCard() {
  const auto& item = cardData.Data;
  if (!item) return;
  record = RecordOf(*item);
  Gallery::Tint(background.Get(), item->GetBackgroundColor());
  // A missing record counts as not bought, which keeps the level lookup below to cards that have
  // one.
  const bool bought = record && record->IsBought();
  if (Locked()) {
    if (icon) icon->SetEnabled(false);
    Collection::SetShown(notBoughtContainer, false);
    Collection::SetShown(unlockedContainer, false);
    Collection::SetShown(lockedContainer, true);
  } else {
    Collection::SetShown(lockedContainer, false);
    // The two halves are separate texts: a bought item at level 2 of 5 shows "2" and "/5", one not
    // bought "-" and "/5".
    const std::string max = "/" + std::to_string(item->MaxLevel());
    if (bought) {
      Collection::SetText(currentLevel.Get(), std::to_string(record->ItemLevel()));
      Collection::SetText(maxLevel.Get(), max);
    } else {
      Collection::SetText(notBoughtCurrentLevel.Get(), "-");
      Collection::SetText(notBoughtMaxLevel.Get(), max);
    }
    Collection::LoadItemIcon(item, !bought, icon);
    Collection::SetShown(notBoughtContainer, !bought);
    Collection::SetShown(unlockedContainer, bought);
    ShowNode(icon.Get(), true);
  }
  // Decided apart from the lock: the item must be unlocked in its record and not yet opened in the
  // detail view.
  Collection::SetShown(notifier, record && record->ItemUnlocked() && !record->SeenInDetail());
}

void ItemGalleryCard::ToggleView() {
  if (Locked() || !cardData.Data) return;
  OnCardClicked.Invoke(Index, cardData.Data);
  // The card listens for upgrades and purchases only, so it would not notice the detail view
  // marking the item as seen.
  Collection::SetShown(notifier, false);
}

void ItemGalleryCard::OnUpgrade(GameLogic::ItemRecord* changed) {
  // The record events are static and report any item, so only the card with the same Sort redraws.
  if (changed && changed->Settings() && cardData.Data &&
      changed->Settings()->Sort == cardData.Data->Sort)
    SetupCard();
}

// ---- detail view

void ItemGalleryDetailView::Reflect(engine::ClassBuilder<ItemGalleryDetailView>& b) {
  ORLIN_FIELDS(b, nameText, descriptionText, background, icon, currentLevel, maxLevel, categoryIcon,
               upgradeButton, buyButton, closeButton, dataSheet, animalRow, unlockedContainer,
               lockedContainer, syncTextCounter, levelTextCounterElement,
               capacityTextCounterElement)
}

void ItemGalleryDetailView::OnCachedAwake() {
  // Subscribed once and kept while the view is closed, unlike enabledSubscriptions_, which is
  // renewed at each enable.
  if (syncTextCounter)
    subscriptions_.Add(syncTextCounter->OnFinished.Subscribe(
        this, &ItemGalleryDetailView::HandleItemValueTextsUpdated));
  textCounterElements = {levelTextCounterElement.Get(), capacityTextCounterElement.Get()};
  WireCloseButton(closeButton.Get());
}

void ItemGalleryDetailView::OnCachedEnable() {
  if (icon) icon->SetEnabled(false);
  enabledSubscriptions_.Clear();
  if (upgradeButton)
    enabledSubscriptions_.Add(
        upgradeButton->OnUpgrade.Subscribe(this, &ItemGalleryDetailView::OnUpgradeItem));
  if (buyButton)
    enabledSubscriptions_.Add(
        buyButton->OnUpgrade.Subscribe(this, &ItemGalleryDetailView::OnBuyItem));
  enabledSubscriptions_.Add(GameLogic::LocalPlayer::OnEcoPointsChanged.Subscribe(
      this, &ItemGalleryDetailView::HandleEcoPointsChangedEvent));
}

void ItemGalleryDetailView::OnDisable() {
  enabledSubscriptions_.Clear();
  // A count-up cut short (the view closed under it) must not leave input blocked.
  countUp.Finish();
}

void ItemGalleryDetailView::SetItemCategoryData(
    std::vector<std::shared_ptr<GameData::ItemData>> list) {
  itemCategoryData = std::move(list);
  // The length must be stored before UpdateView, whose range check would otherwise use the
  // previous list's length.
  SetCount(static_cast<int>(itemCategoryData.size()));
  UpdateView("");
}

// The same test as the collected counter's, so the entries that can be browsed are the ones
// counted there.
bool ItemGalleryDetailView::Shown(int index) const {
  if (index < 0 || index >= static_cast<int>(itemCategoryData.size())) return false;
  const auto& item = itemCategoryData[static_cast<std::size_t>(index)];
  return item && RecordOf(*item) && CurrentTreeLevel() >= RequiredTreeLevel(*item);
}

bool ItemGalleryDetailView::NextLevelAllowed() const {
  if (!currentRecord || !currentData) return false;
  const int level = currentRecord->ItemLevel();
  // At the highest level there is no next one, and the lookup below is skipped. At level 2 of 5 it
  // reads Levels[3]; at 4 it reads Levels[5], so Levels must have an entry for the highest level
  // too.
  if (level < 0 || level >= currentData->MaxLevel()) return false;
  return CurrentTreeLevel() >=
         currentData->Levels[static_cast<std::size_t>(level + 1)].RequiredTreeLevel;
}

// Draws the entry at CurrentIndex, or goes past it when hidden. If "next" lands on hidden entry 2,
// 3 is hidden as well and 4 is shown, BrowseOn moves to 4 and calls this again with "". An index
// outside the list, as with an empty one, changes nothing.
void ItemGalleryDetailView::UpdateView(const std::string& direction) {
  if (!InRange()) return;
  currentData = itemCategoryData[static_cast<std::size_t>(CurrentIndex)];
  currentRecord = currentData ? RecordOf(*currentData) : nullptr;
  if (!Shown(CurrentIndex)) {
    BrowseOn(direction);
    return;
  }
  // Shown has just established that both the item and its record exist, so neither needs a null
  // check from here on.
  GameLogic::ItemRecord& item = *currentRecord;
  const GameData::ItemData& data = *currentData;
  // Done at the first viewing only. The category views listen for released notifiers and then
  // check their badge again.
  if (!item.SeenInDetail()) {
    item.SetSeenInDetail(true);
    GameLogic::NotifierManager::Instance().ReleaseNotifier(kItemNotifier,
                                                           GameData::NameOf(data.Sort));
  }
  Collection::SetText(nameText.Get(), Collection::ItemText("ITEM_NAME_", data));
  Collection::SetText(descriptionText.Get(), Collection::ItemText("ITEM_DESCRIPTION_", data));
  Gallery::Tint(background.Get(), data.GetBackgroundColor());
  if (dataSheet) dataSheet->SetRecord(currentRecord);
  Collection::LoadItemIcon(currentData, !item.IsBought(), icon);
  Collection::SetText(currentLevel.Get(), std::to_string(item.ItemLevel()));
  Collection::SetText(maxLevel.Get(), "/" + std::to_string(data.MaxLevel()));
  if (Utilities* art = Utilities::Instance())
    Collection::SetIcon(categoryIcon.Get(), art->GetItemCategoryIconByType(data.Type, false));

  bool upgradable = false;
  // Three cases: bought at the highest level has no button, bought below it has the upgrade
  // button, and not bought has the buy button.
  if (item.IsBought()) {
    ShowNode(buyButton.Get(), false);
    Collection::SetShown(lockedContainer, false);
    Collection::SetShown(unlockedContainer, true);
    if (item.ItemLevel() >= data.MaxLevel()) {
      ItemDetailDialogue::SetUpgradeButtonInteractableState(upgradeButton.Get(), false);
      ShowNode(upgradeButton.Get(), false);
    } else {
      ShowNode(upgradeButton.Get(), true);
      // Run by hand, since moving to another entry changes no balance. It sets the price and the
      // button state; the first argument, the old balance, is ignored.
      HandleEcoPointsChangedEvent(Balance(), Balance());
      upgradable = Payable(Balance());
    }
  } else {
    ShowNode(upgradeButton.Get(), false);
    ShowNode(buyButton.Get(), true);
    Collection::SetShown(lockedContainer, true);
    Collection::SetShown(unlockedContainer, false);
    // Set here because the balance handler writes the price to the upgrade button only.
    if (buyButton) buyButton->SetCosts(data.Costs);
    HandleEcoPointsChangedEvent(Balance(), Balance());
    upgradable = Payable(Balance());
  }
  if (animalRow) {
    animalRow->ItemUpgradable = upgradable;
    animalRow->SetData(currentData);
  }
}

// Needs a current record and item. The price sits on the level being left, the tree requirement on
// the level being reached: going from 2 to 3 costs Levels[2].UpgradeCosts and asks for
// Levels[3].RequiredTreeLevel.
double ItemGalleryDetailView::CurrentCost() const {
  const int level = currentRecord->ItemLevel();
  return currentRecord->IsBought()
             ? currentData->Levels[static_cast<std::size_t>(level)].UpgradeCosts
             : currentData->Costs;
}

bool ItemGalleryDetailView::Payable(double ecoPoints) const {
  // An upgrade the tree does not allow yet stays off: it could not be completed.
  return ecoPoints >= CurrentCost() && (!currentRecord->IsBought() || NextLevelAllowed());
}

void ItemGalleryDetailView::HandleEcoPointsChangedEvent(double, double ecoPoints) {
  // During a count-up the button keeps its state; the UpdateView that follows its end brings it up
  // to date.
  if (!currentRecord || !currentData || countUp.Running()) return;
  const int level = currentRecord->ItemLevel();
  if (level < 0 || level >= currentData->MaxLevel()) return;
  const bool bought = currentRecord->IsBought();
  if (upgradeButton) upgradeButton->SetCosts(CurrentCost());
  // Only the button that fits the item's state is switched; UpdateView has hidden the other.
  ItemDetailDialogue::SetUpgradeButtonInteractableState(
      bought ? upgradeButton.Get() : buyButton.Get(), Payable(ecoPoints));
}

// The price sent by the button is ignored; Buy works from the record. Any result but Placed leaves
// the view as it was.
void ItemGalleryDetailView::OnBuyItem(double) {
  // The item's own price, once, and only when the balance covers it.
  if (GameLogic::ItemPlacement::Buy(currentRecord) != GameLogic::ItemPlacement::Result::Placed)
    return;
  // Redraws the same entry, which now takes the bought branch and swaps the buy button for the
  // upgrade button.
  UpdateView("");
}

void ItemGalleryDetailView::OnUpgradeItem(double costs) {
  // A click during the count-up is dropped, so one upgrade must finish before the next begins.
  if (!currentRecord || !currentData || countUp.Running() || !currentRecord->IsBought()) return;
  GameLogic::LocalPlayer& player = GameLogic::LocalPlayer::Instance();
  GameLogic::ItemRecord& item = *currentRecord;
  const int level = item.ItemLevel();
  if (level < 0 || level >= currentData->MaxLevel()) return;
  const double cost = currentData->Levels[static_cast<std::size_t>(level)].UpgradeCosts;
  // The balance must cover both the price the button sent and the one in the item data. With 60
  // points, a button price of 50 and a data price of 80, nothing happens. The data price is the
  // one passed on.
  if (costs > player.EcoPoints() || cost > player.EcoPoints()) return;
  // Paid only once the level-up happened (the tree may not allow it yet).
  if (!Collection::UpgradeItem(item, cost, currentData->Name, levelTextCounterElement.Get(),
                               capacityTextCounterElement.Get()))
    return;
  UpdateViewOverTime();
}

void ItemGalleryDetailView::UpdateViewOverTime() {
  // The level has already risen here, so reaching the highest one hides the button at once, before
  // the numbers have counted up.
  if (upgradeButton && currentRecord && currentData)
    upgradeButton->Node()->SetActive(currentRecord->ItemLevel() < currentData->MaxLevel());
  // Must run before Start, because the handler returns early while a count-up is running and the
  // button would keep the old level's price.
  HandleEcoPointsChangedEvent(Balance(), Balance());
  // If no count-up starts, there is no end to wait for, so the closing step is called directly.
  if (!countUp.Start(syncTextCounter.Get(), textCounterElements)) HandleItemValueTextsUpdated();
}

void ItemGalleryDetailView::HandleItemValueTextsUpdated() {
  // Redraws only when Finish reports true; the empty direction keeps the view on the same entry.
  if (countUp.Finish()) UpdateView("");
}

}  // namespace Orlin::UI
