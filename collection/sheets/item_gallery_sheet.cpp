/*
 * Fills the item detail view: a capacity line and a row of animal cards. For the line, SetRecord
 * works out the capacity and the gain of the next level, and the entry shows, hides and lays out
 * its elements. For the row, SetData returns the old cards to the pool and takes one card per
 * animal from it. Each card gets the item data first and the animal second, since receiving the
 * animal sets the card up at once. The card then asks the managers for the item and animal records
 * and compares levels to show itself locked or with its chances.
 */
#include "collection/sheets/item_gallery_sheet.h"

#include <cmath>

#include "backend/art/utilities.h"
#include "backend/formatting/currency_utilities.h"
#include "backend/gamedata/animal_data.h"
#include "backend/gamedata/item_data.h"
#include "collection/collection_ui.h"
#include "engine/core/scene_node.h"
#include "engine/ui/canvas_update_registry.h"
#include "engine/ui/controls/scroll_rect.h"
#include "engine/ui/graphics/image.h"
#include "engine/ui/layout/layout_group.h"
#include "engine/ui/text/text.h"
#include "foundation/jobs/tasklet.h"
#include "foundation/pools/scene_node_pool.h"
#include "world/animals/animal_manager.h"
#include "world/animals/animal_record.h"
#include "world/items/item_manager.h"
#include "world/items/item_record.h"

ORLIN_CLASS(Orlin::UI::ItemGalleryDataSheetEntry, "Orlin.UI.ItemGalleryDataSheetEntry")
ORLIN_CLASS(Orlin::UI::ItemGalleryDataSheet, "Orlin.UI.ItemGalleryDataSheet")
ORLIN_CLASS(Orlin::UI::ItemGalleryAnimalCard, "Orlin.UI.ItemGalleryAnimalCard")
ORLIN_CLASS(Orlin::UI::ItemGalleryAnimalRow, "Orlin.UI.ItemGalleryAnimalRow")

namespace Orlin::UI {

namespace {
// Switches the layout off and on, then forces the rebuild now instead of leaving it to a later
// canvas update. A missing layout is skipped.
void Rebuild(engine::HorizontalLayoutGroup* layout) {
  if (!layout) return;
  layout->SetEnabled(false);
  layout->SetEnabled(true);
  if (auto* rect = layout->Node()->GetComponent<engine::RectTransform>())
    engine::CanvasUpdateRegistry::ForceRebuildLayoutImmediate(rect);
}

void LoadSprite(engine::Routine routine) {
  Quarn::Tasklet::Create(std::move(routine));
}
}  // namespace

void ItemGalleryDataSheetEntry::Reflect(engine::ClassBuilder<ItemGalleryDataSheetEntry>& b) {
  ORLIN_FIELDS(b, valueText, valueIcon, valueDiff, diffContainer, valueLayout, diffLayout)
}

void ItemGalleryDataSheetEntry::SetValue(const std::optional<std::string>& value) {
  if (!valueText) return;
  valueText->SetText(value.value_or(std::string()));
  // Only nullopt hides the node; an empty string counts as a value and stays shown.
  valueText->Node()->SetActive(value.has_value());
}

void ItemGalleryDataSheetEntry::SetValueIconActive(bool active) {
  if (valueIcon) valueIcon->Node()->SetActive(active);
}

void ItemGalleryDataSheetEntry::SetValueDiff(const std::optional<std::string>& diff) {
  if (valueDiff) valueDiff->SetText(diff.value_or(std::string()));
  Collection::SetShown(diffContainer, diff.has_value());
}

void ItemGalleryDataSheetEntry::Refresh() {
  Rebuild(valueLayout.Get());
  Rebuild(diffLayout.Get());
}

// Repeats the layout after a fixed update; the sheet starts this when it is enabled.
engine::Routine ItemGalleryDataSheetEntry::WaitAndRefresh() {
  co_await engine::WaitForFixedUpdate{};
  Refresh();
}

void ItemGalleryDataSheet::Reflect(engine::ClassBuilder<ItemGalleryDataSheet>& b) {
  ORLIN_FIELDS(b, capacityEntry)
}

void ItemGalleryDataSheet::OnCachedEnable() {
  if (ItemGalleryDataSheetEntry* entry = capacityEntry.Get())
    if (entry->Node()->ActiveInHierarchy() && entry->Enabled())
      entry->StartRoutine(entry->WaitAndRefresh());
}

void ItemGalleryDataSheet::SetEntryData(ItemGalleryDataSheetEntry* entry,
                                        const std::optional<std::string>& value,
                                        bool valueIconActive,
                                        const std::optional<std::string>& valueDiff) {
  if (!entry) return;
  entry->SetValue(value);
  entry->SetValueIconActive(valueIconActive);
  entry->SetValueDiff(valueDiff);
  // The rebuild comes after the setters, so it measures the final texts and visible icons.
  entry->Refresh();
}

void ItemGalleryDataSheet::SetRecord(std::shared_ptr<GameLogic::ItemRecord> value) {
  record = std::move(value);
  if (!record || !record->Settings()) return;
  const GameData::ItemData& data = *record->Settings();
  const int level = record->ItemLevel();
  // Levels are indices into the table, so a level outside it leaves the line as it was.
  if (level < 0 || level >= static_cast<int>(data.Levels.size())) return;
  const double capacity = data.Levels[static_cast<std::size_t>(level)].Capacity;
  std::optional<std::string> diff;
  // The gain is the step to the next level: capacities of 100 and 150 give a gain of 50. At the
  // top level diff stays nullopt and its container is hidden.
  if (level < data.MaxLevel())
    diff = "+" + CurrencyUtilities::CurrencyToString(
                     data.Levels[static_cast<std::size_t>(level + 1)].Capacity - capacity);
  SetEntryData(capacityEntry.Get(), CurrencyUtilities::CurrencyToString(capacity), true, diff);
}

void ItemGalleryAnimalCard::Reflect(engine::ClassBuilder<ItemGalleryAnimalCard>& b) {
  ORLIN_FIELDS(b, lockedFrame, icon, percentageText, changepercentageText, frame, background,
               currentLevel, maxLevel, categoryIcon, positiveChangeColor, negativeChangeColor)
}

// The picture stays off until SetupCard's sprite arrives, so a reused card does not open with its
// previous animal.
void ItemGalleryAnimalCard::OnCachedEnable() {
  if (icon) icon->SetEnabled(false);
}

std::shared_ptr<GameLogic::ItemRecord> ItemGalleryAnimalCard::ItemRecord() const {
  return Data ? GameLogic::ItemManager::Instance().GetRecordForItemSort(Data->Sort) : nullptr;
}

void ItemGalleryAnimalCard::SetSettings(std::shared_ptr<GameData::AnimalData> animal) {
  settings = std::move(animal);
  SetupCard();
}

// Takes the first group in list order that names the species, which is the lowest level as long as
// the groups are sorted by rising level.
int ItemGalleryAnimalCard::UnlockingLevel() const {
  if (!Data || !settings) return 0;
  for (const auto& group : Data->Animals)
    for (const auto& entry : group.Animals)
      if (entry.Species == settings->Species) return group.RequiredItemLevel;
  return 0;
}

// Searches from the last group back and uses the first one the level reaches, so the groups must
// be sorted by rising level. With groups at 0, 3 and 5, level 4 uses the group at 3, and nextLevel
// moves on to the one at 5. Groups replace each other rather than add up: an animal missing from
// the chosen group has chance 0, even if an earlier group lists it.
float ItemGalleryAnimalCard::CurrentProbabilityOfAnimal(int species, bool nextLevel) const {
  const auto item = ItemRecord();
  if (!Data || !item) return 0;
  const int level = item->ItemLevel() + (nextLevel ? 1 : 0);
  for (auto group = Data->Animals.rbegin(); group != Data->Animals.rend(); ++group) {
    if (group->RequiredItemLevel > level) continue;
    for (const auto& entry : group->Animals)
      if (static_cast<int>(entry.Species) == species) return entry.Probability;
    return 0;
  }
  return 0;
}

// With diff set, the input is the current chance minus the next one, so the sign is turned round:
// 0.25 now and 0.30 next give -0.05, shown as "+5%" in the positive colour. Anything closer to
// zero than 0.01 counts as zero, and a zero change returns an empty string. The diff call also
// aligns percentageText, centred when it stands alone and right when a change follows it.
std::string ItemGalleryAnimalCard::GetLocaForProbability(float probability, bool diff) {
  const double v =
      probability > -0.01f && probability < 0.01f ? 0.0 : static_cast<double>(probability) * 100;
  // Halves go to the even number (the default rounding mode).
  const auto whole = [](double x) {
    // The sign is added by the caller, so only the size is rounded: 12.5 becomes "12%".
    return std::to_string(static_cast<long long>(std::nearbyint(std::fabs(x)))) + "%";
  };
  if (!diff) return (v < 0 ? "-" : "") + whole(v);
  using engine::TextAnchor;
  if (v == 0) {
    if (percentageText) percentageText->SetAlignment(TextAnchor::MiddleCenter);
    return std::string();
  }
  if (percentageText) percentageText->SetAlignment(TextAnchor::MiddleRight);
  if (changepercentageText)
    changepercentageText->SetColor(v > 0 ? negativeChangeColor : positiveChangeColor);
  return (v > 0 ? "-" : "+") + whole(v);
}

void ItemGalleryAnimalCard::SetupCard() {
  if (!settings) return;
  record = GameLogic::AnimalManager::Instance().GetRecordForAnimalSpecies(settings->Species);
  const auto item = ItemRecord();
  // An item not yet bought counts as level 0, so only animals that need a higher level are locked.
  // An animal that no group names has unlocking level 0 and is never locked.
  const int reached = item && item->IsBought() ? item->ItemLevel() : 0;
  const int unlocking = UnlockingLevel();
  const bool locked = reached < unlocking;
  if (locked) {
    Collection::SetText(changepercentageText.Get(), std::string());
    Collection::SetText(
        percentageText.Get(),
        Collection::Localized("MENU_ITEM_GALLERY_DETAIL_VIEW_ANIMAL_CARD_REQ_ITEM_LEVEL") + " " +
            std::to_string(unlocking));
    if (percentageText) percentageText->SetAlignment(engine::TextAnchor::MiddleCenter);
    if (icon) icon->SetEnabled(false);
  } else {
    const int species = static_cast<int>(settings->Species);
    const float now = CurrentProbabilityOfAnimal(species, false);
    Collection::SetText(percentageText.Get(), GetLocaForProbability(now, false));
    Collection::SetText(
        changepercentageText.Get(),
        GetLocaForProbability(now - CurrentProbabilityOfAnimal(species, true), true));
    if (changepercentageText) changepercentageText->SetAlignment(engine::TextAnchor::MiddleLeft);
    // Animal levels count from 0 but are shown from 1; an animal without a record shows 1.
    Collection::SetText(currentLevel.Get(),
                        std::to_string((record ? record->AnimalLevel() : 0) + 1));
    Collection::SetText(maxLevel.Get(), "/" + std::to_string(settings->MaxAnimalLevel() + 1));
    if (categoryIcon)
      if (Utilities* art = Utilities::Instance())
        Collection::SetIcon(categoryIcon.Get(),
                            art->GetDarkAnimalCategoryIconByType(settings->Type));
    const bool captured =
        record && record->CaptureStatus() == GameData::AnimalEnum::AnimalCaptureStatus::Captured;
    // The sprite may arrive after this method has ended, so the callback holds a Ref to the image
    // and checks it on delivery. A null sprite leaves the icon as it is.
    engine::Ref<engine::Image> target = icon;
    auto deliver = [target](const engine::AssetPtr<engine::Sprite>& sprite) {
      engine::Image* image = target.Get();
      if (!image || !sprite) return;
      image->SetSprite(sprite);
      image->SetEnabled(true);
    };
    LoadSprite(captured ? settings->GetIcon(deliver) : settings->GetIconDark(deliver));
  }
  for (const auto& text : {currentLevel, maxLevel})
    if (text) text->Node()->SetActive(!locked);
  if (categoryIcon) categoryIcon->Node()->SetActive(!locked);
  if (lockedFrame) lockedFrame->Node()->SetActive(locked);
  if (background) {
    const glm::vec4 c = settings->GetBackgroundColor();
    background->SetColor(engine::Color(c.r, c.g, c.b, c.a));
  }
  ColorizeCard();
}

// Sets both frames whatever the lock state, as SetupCard decides which is visible. Rarities
// without a case keep the normal frames, and a sprite that is not there leaves the frame's present
// one.
void ItemGalleryAnimalCard::ColorizeCard() {
  Utilities* art = Utilities::Instance();
  if (!art || !settings) return;
  using Rarity = GameData::AnimalEnum::AnimalRarity;
  const SpriteRef* close = &art->normalCloseUpPolaroid;
  const SpriteRef* locked = &art->normalLockedPolaroid;
  switch (settings->Rarity) {
    case Rarity::Rare:
      close = &art->rareClosePolaroid;
      locked = &art->rareLockedPolaroid;
      break;
    case Rarity::Epic:
      close = &art->epicClosePolaroid;
      locked = &art->epicLockedPolaroid;
      break;
    case Rarity::Legendary:
      close = &art->legendaryClosePolaroid;
      locked = &art->legendaryLockedPolaroid;
      break;
    default:
      break;
  }
  if (frame && close->Shared()) frame->SetSprite(close->Shared());
  if (lockedFrame && locked->Shared()) lockedFrame->SetSprite(locked->Shared());
}

void ItemGalleryAnimalRow::Reflect(engine::ClassBuilder<ItemGalleryAnimalRow>& b) {
  ORLIN_FIELDS(b, scrollRect, cardParent, card)
}

void ItemGalleryAnimalRow::SetData(std::shared_ptr<GameData::ItemData> item) {
  data = std::move(item);
  SetupRow();
}

// Walks from the last child to the first, so a card leaving the parent does not shift the indices
// still to be visited.
void ItemGalleryAnimalRow::CleanListTransform() {
  if (!cardParent) return;
  // The cards go back to the pool (the template itself may stand under the parent).
  for (std::size_t i = cardParent->ChildCount(); i-- > 0;) {
    engine::Transform* child = cardParent->GetChild(i);
    if (child && child->Node() != card.Get()) Quarn::SceneNodePool::ReturnToPool(child->Node());
  }
}

// Cleans before the checks, so null data leaves an empty row instead of the previous item's cards.
void ItemGalleryAnimalRow::SetupRow() {
  CleanListTransform();
  if (!data || !card || !cardParent) return;
  for (const auto& animal : data->GetListAnimals()) {
    if (!animal) continue;
    engine::SceneNode* copy = Quarn::SceneNodePool::Instantiate(
        card.Get(), cardParent->Node(), std::nullopt, std::nullopt, glm::vec3(1.0f));
    if (!copy) continue;
    copy->SetName(animal->Name);
    if (auto* animalCard = copy->GetComponent<ItemGalleryAnimalCard>()) {
      // These go in before SetSettings, which builds the card immediately; without Data it would
      // find no unlocking level and no chances.
      animalCard->ItemUpgradable = ItemUpgradable;
      animalCard->Data = data;
      animalCard->SetSettings(animal);
    }
  }
}

// Leaves out the template and inactive children.
int ItemGalleryAnimalRow::CardCount() const {
  int count = 0;
  if (!cardParent) return 0;
  for (std::size_t i = 0; i < cardParent->ChildCount(); ++i) {
    engine::Transform* child = cardParent->GetChild(i);
    if (child && child->Node() != card.Get() && child->Node()->ActiveSelf()) ++count;
  }
  return count;
}

}  // namespace Orlin::UI
