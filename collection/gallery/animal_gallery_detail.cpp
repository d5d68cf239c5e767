/*
 * Shows one animal of a gallery list at a time and lets the player buy its next level with eco
 * points. SetAnimalFamilyData stores the list and calls UpdateView, which resolves the entry at
 * CurrentIndex into currentData and currentRecord, the pair that the upgrade and event handlers
 * read. UpdateView fills the texts, hands the record to the data sheet, starts the icon load and
 * sets the bar and button. Events about balance, visits and progress then adjust only the bar and
 * button. An upgrade goes through OnUpgradeAnimal into a count-up, whose end leads back to
 * UpdateView.
 */
#include "collection/gallery/animal_gallery_detail.h"

#include <charconv>
#include <cmath>

#include "backend/art/utilities.h"
#include "backend/formatting/currency_utilities.h"
#include "backend/gamedata/animal_data.h"
#include "backend/gamedata/game_data_names.h"
#include "backend/gamedata/row_names.h"
#include "collection/detail/item_detail_dialogue.h"
#include "collection/gallery/gallery_common.h"
#include "engine/core/scene_node.h"
#include "engine/ui/graphics/image.h"
#include "engine/ui/text/text.h"
#include "hud/counters/text_counter.h"
#include "hud/widgets/progress_bar.h"
#include "hud/widgets/upgrade_button.h"
#include "progression/notifiers/notifier_manager.h"
#include "ui_framework/text/advanced_text.h"
#include "ui_framework/widgets/widget_event_listener.h"
#include "world/animals/animal_manager.h"
#include "world/animals/animal_record.h"
#include "world/player/local_player.h"

ORLIN_CLASS(Orlin::UI::AnimalGalleryDataSheetEntry, "Orlin.UI.AnimalGalleryDataSheetEntry")
ORLIN_CLASS(Orlin::UI::AnimalGalleryDataSheet, "Orlin.UI.AnimalGalleryDataSheet")
ORLIN_CLASS(Orlin::UI::AnimalGalleryDetailView, "Orlin.UI.AnimalGalleryDetailView")

namespace Orlin::UI {

namespace {
using Status = GameData::AnimalEnum::AnimalCaptureStatus;

double Balance() {
  return GameLogic::LocalPlayer::Instance().EcoPoints();
}

// Levels count from zero and index EcoPointsData directly: with 5 rows, levels 0 to 4 give a row,
// while 5 or -1 gives null. The pointer refers into the animal's own data and must not outlive it.
const GameData::PointData* LevelData(const GameData::AnimalData& animal, int level) {
  if (level < 0 || level >= static_cast<int>(animal.EcoPointsData.size())) return nullptr;
  return &animal.EcoPointsData[static_cast<std::size_t>(level)];
}
}  // namespace

// ---- value line

void AnimalGalleryDataSheetEntry::Reflect(engine::ClassBuilder<AnimalGalleryDataSheetEntry>& b) {
  ORLIN_FIELDS(b, valueUnit)
}

// No unit hides the text node as well as emptying it, while an empty string still counts as a unit
// and keeps the node active.
void AnimalGalleryDataSheetEntry::SetValueUnit(const std::optional<std::string>& unit) {
  if (!valueUnit) return;
  valueUnit->SetText(unit.value_or(std::string()));
  valueUnit->Node()->SetActive(unit.has_value());
}

// ---- data sheet

void AnimalGalleryDataSheet::Reflect(engine::ClassBuilder<AnimalGalleryDataSheet>& b) {
  ORLIN_FIELDS(b, ecoGenEntry, visitEntry, familyEntry)
}

// A line that is unset, inactive in the hierarchy or disabled is skipped and gets no refresh
// routine here.
void AnimalGalleryDataSheet::OnCachedEnable() {
  for (const auto& entry : {ecoGenEntry, visitEntry, familyEntry})
    if (AnimalGalleryDataSheetEntry* line = entry.Get())
      if (line->Node()->ActiveInHierarchy() && line->Enabled())
        line->StartRoutine(line->WaitAndRefresh());
}

std::string AnimalGalleryDataSheet::SecondsText(float seconds) {
  char buffer[32];
  const auto result = std::to_chars(buffer, buffer + sizeof buffer, seconds);
  // to_chars writes no terminating zero, so the string has to be cut at result.ptr.
  return std::string(buffer, result.ptr);
}

void AnimalGalleryDataSheet::SetEntryData(AnimalGalleryDataSheetEntry* entry,
                                          const std::optional<std::string>& value,
                                          bool valueIconActive,
                                          const std::optional<std::string>& valueUnit,
                                          const std::optional<std::string>& valueDiff) {
  if (!entry) return;
  entry->SetValue(value);
  entry->SetValueIconActive(valueIconActive);
  entry->SetValueUnit(valueUnit);
  entry->SetValueDiff(valueDiff);
  // Refresh comes last so that it works on the complete set of values.
  entry->Refresh();
}

// Compares the current level's row with the next one to get the differences. A null record, or one
// without settings or current level data, returns early and leaves the lines with their earlier
// contents.
void AnimalGalleryDataSheet::SetRecord(std::shared_ptr<GameLogic::AnimalRecord> value) {
  record = std::move(value);
  if (!record || !record->Settings()) return;
  const GameData::AnimalData& animal = *record->Settings();
  const int level = record->AnimalLevel();
  const GameData::PointData* now = record->CurrentPointData();
  if (!now) return;
  // With a highest level of 4, level 3 is compared with row 4 and level 4 with nothing; both
  // differences then stay empty.
  const GameData::PointData* next =
      record->EcoPointsdataAvailable() && level < animal.MaxAnimalLevel()
          ? LevelData(animal, level + 1)
          : nullptr;
  std::optional<std::string> ecoDiff, visitDiff;
  if (next) {
    const double d = next->EcoPointsPerSecond - now->EcoPointsPerSecond;
    // The sign is written here and the amount is formatted as a magnitude: 12 to 15 gives "+" and
    // the text for 3, 15 to 12 gives "-" and the same text.
    if (d != 0) ecoDiff = (d > 0 ? "+" : "-") + CurrencyUtilities::CurrencyToString(std::fabs(d));
    const float e = next->VisitDuration - now->VisitDuration;
    if (e > 0) visitDiff = "+" + SecondsText(e) + " s";
    // SecondsText writes the minus itself: 3 to 2.5 gives "-0.5 s", whereas 2.5 to 3 needs the "+"
    // added above.
    if (e < 0) visitDiff = SecondsText(e) + " s";
  }
  SetEntryData(ecoGenEntry.Get(), CurrencyUtilities::CurrencyToString(now->EcoPointsPerSecond),
               true, Collection::Localized("MENU_ANIMAL_GALLERY_DETAIL_VIEW_VALUE_UNIT"), ecoDiff);
  SetEntryData(visitEntry.Get(), SecondsText(now->VisitDuration), false, std::string("s"),
               visitDiff);
  SetEntryData(
      familyEntry.Get(),
      Collection::Localized("ANIMAL_FAMILY_NAME_" + GameData::UpperName(animal.CleanName())), false,
      std::nullopt, std::nullopt);
}

// ---- detail view

void AnimalGalleryDetailView::Reflect(engine::ClassBuilder<AnimalGalleryDetailView>& b) {
  ORLIN_FIELDS(b, nameText, descriptionText, background, icon, frame, categoryIcon, currentLevel,
               maxLevel, upgradeButton, progressBar, closeButton, dataSheet, syncTextCounter,
               levelTextCounterElement, ecoGenTextCounterElement, visitDurationTextCounterElement)
}

// The balance and visits events belong to their classes and not to one object, so OnVisitsChanged
// has to filter for the displayed record. The bar, button and counter are optional and are
// subscribed to only when set.
void AnimalGalleryDetailView::OnCachedAwake() {
  WireCloseButton(closeButton.Get());
  subscriptions_.Add(GameLogic::LocalPlayer::OnEcoPointsChanged.Subscribe(
      this, &AnimalGalleryDetailView::HandleEcoPointsChangedEvent));
  subscriptions_.Add(GameLogic::AnimalRecord::OnVisitsChanged.Subscribe(
      this, &AnimalGalleryDetailView::OnVisitsChanged));
  if (progressBar)
    subscriptions_.Add(progressBar->OnProgressChanged.Subscribe(
        this, &AnimalGalleryDetailView::OnProgressChanged));
  if (upgradeButton)
    subscriptions_.Add(
        upgradeButton->OnUpgrade.Subscribe(this, &AnimalGalleryDetailView::OnUpgradeAnimal));
  if (syncTextCounter)
    subscriptions_.Add(syncTextCounter->OnFinished.Subscribe(
        this, &AnimalGalleryDetailView::HandleAnimalValueTextsUpdated));
  // Non-owning pointers, taken once on awake; an unset reference leaves a null entry in the list.
  textCounterElements = {levelTextCounterElement.Get(), ecoGenTextCounterElement.Get(),
                         visitDurationTextCounterElement.Get()};
}

void AnimalGalleryDetailView::OnDisable() {
  // A count-up cut short (the view closed under it) must not leave input blocked.
  countUp.Finish();
}

// The list is in place before UpdateView reads it. CurrentIndex is not assigned here, so set it
// beforehand to open on a particular animal.
void AnimalGalleryDetailView::SetAnimalFamilyData(
    std::vector<std::shared_ptr<GameData::AnimalData>> list) {
  animalFamilyData = std::move(list);
  SetCount(static_cast<int>(animalFamilyData.size()));
  UpdateView("");
}

// Applies the same test as UpdateView: an index out of range, a null entry, a missing record and
// an unseen animal all count as not shown, while a seen but uncaptured one is shown.
bool AnimalGalleryDetailView::Shown(int index) const {
  if (index < 0 || index >= static_cast<int>(animalFamilyData.size()) ||
      !animalFamilyData[static_cast<std::size_t>(index)])
    return false;
  const auto record = GameLogic::AnimalManager::Instance().GetRecordForAnimalSpecies(
      animalFamilyData[static_cast<std::size_t>(index)]->Species);
  return record && record->CaptureStatus() != Status::Unseen;
}

// A true result guarantees a non-null CurrentPointData, which lets OnProgressChanged and
// OnUpgradeAnimal read the cost without another check. Balance and visits play no part here.
bool AnimalGalleryDetailView::Upgradable() const {
  return currentRecord && currentData && currentRecord->EcoPointsdataAvailable() &&
         currentRecord->AnimalLevel() < currentData->MaxAnimalLevel() &&
         currentRecord->CurrentPointData();
}

void AnimalGalleryDetailView::UpdateView(const std::string& direction) {
  if (!InRange()) return;
  currentData = animalFamilyData[static_cast<std::size_t>(CurrentIndex)];
  // Hidden until LoadIcon delivers the new sprite, so that the previous animal's picture does not
  // stay beside the new texts.
  if (icon) icon->SetEnabled(false);
  currentRecord =
      currentData
          ? GameLogic::AnimalManager::Instance().GetRecordForAnimalSpecies(currentData->Species)
          : nullptr;
  if (!currentRecord || currentRecord->CaptureStatus() == Status::Unseen) {
    // An unseen animal is not drawn: the browse goes on in the given direction and this call ends
    // before it touches the texts.
    BrowseOn(direction);
    return;
  }
  const GameData::AnimalData& animal = *currentData;
  const bool captured = currentRecord->CaptureStatus() == Status::Captured;
  // Clears the maxed state that a previous animal may have left; it is set again below when there
  // is no level data.
  if (progressBar) progressBar->SetMaxed(false);
  const std::string key = GameData::UpperName(animal.CleanName()) + "_" + animal.Version();
  Collection::SetText(nameText.Get(),
                      captured ? Collection::Localized("ANIMAL_NAME_" + key) : "???");
  Collection::SetText(descriptionText.Get(),
                      captured ? Collection::Localized("ANIMAL_DESCRIPTION_" + key) : "???");
  if (dataSheet) dataSheet->SetRecord(currentRecord);
  Gallery::Tint(background.Get(), animal.GetBackgroundColor());
  // Levels are stored from zero but shown from one: level 0 with a highest level of 9 reads "1"
  // and "/10".
  Collection::SetText(currentLevel.Get(), std::to_string(currentRecord->AnimalLevel() + 1));
  Collection::SetText(maxLevel.Get(), "/" + std::to_string(animal.MaxAnimalLevel() + 1));
  if (Utilities* art = Utilities::Instance())
    Collection::SetIcon(categoryIcon.Get(), art->GetDarkAnimalCategoryIconByType(animal.Type));
  ColorizeCard();
  // A copy, so that the icon request is tied to this entry and not to the member, which changes on
  // the next browse.
  const auto shownAnimal = currentData;
  Gallery::LoadIcon(icon, [shownAnimal, captured](Art::SpriteCallback cb) {
    return captured ? shownAnimal->GetIcon(std::move(cb)) : shownAnimal->GetIconDark(std::move(cb));
  });
  const GameData::PointData* level = currentRecord->CurrentPointData();
  if (ProgressBar* bar = progressBar.Get()) {
    if (currentRecord->EcoPointsdataAvailable() && level) {
      bar->SetMaxValue(level->RequiredVisits);
      bar->SetCurrentValue(currentRecord->Visits());
    } else {
      bar->SetMaxed(true);
    }
  }
  // Called directly so that the button is set even when there is no bar to raise the event.
  // Without level data the 0 passed does not matter, because Upgradable fails and the button is
  // hidden.
  OnProgressChanged(currentRecord->Visits(), level ? level->RequiredVisits : 0);
  HandleEcoPointsChangedEvent(Balance(), Balance());
  // Only the first look at an animal releases its notifier; GalleryMenu uses the same class name
  // for its animals badge.
  if (!currentRecord->SeenInDetail()) {
    currentRecord->SetSeenInDetail(true);
    GameLogic::NotifierManager::Instance().ReleaseNotifier("AnimalNotifier",
                                                           GameData::NameOf(animal.Species));
  }
}

void AnimalGalleryDetailView::ColorizeCard() {
  Utilities* art = Utilities::Instance();
  if (!art || !currentData || !frame) return;
  using Rarity = GameData::AnimalEnum::AnimalRarity;
  // The normal frame is the starting choice, so a rarity other than the three tested below still
  // gets a sprite.
  const SpriteRef* big = &art->normalBigPolaroid;
  if (currentData->Rarity == Rarity::Rare) big = &art->rareBigPolaroid;
  if (currentData->Rarity == Rarity::Epic) big = &art->epicBigPolaroid;
  if (currentData->Rarity == Rarity::Legendary) big = &art->legendaryBigPolaroid;
  frame->SetSprite(big->Shared());
}

// Hides the button when no further level can be bought; otherwise both limits are inclusive. With
// 10 visits required and a cost of 50, exactly 10 visits and a balance of 50 make it pressable.
void AnimalGalleryDetailView::OnProgressChanged(double current, double max) {
  if (!upgradeButton) return;
  if (!Upgradable()) {
    upgradeButton->Node()->SetActive(false);
    return;
  }
  const double cost = currentRecord->CurrentPointData()->UpgradeCosts;
  upgradeButton->Node()->SetActive(true);
  upgradeButton->SetCosts(cost);
  ItemDetailDialogue::SetUpgradeButtonInteractableState(upgradeButton.Get(),
                                                        current >= max && cost <= Balance());
}

// Decides only whether the button can be pressed; its visibility is left to OnProgressChanged.
// Here the balance comes from the argument and the visits from the record, the reverse of that
// method.
void AnimalGalleryDetailView::HandleEcoPointsChangedEvent(double, double ecoPoints) {
  if (!upgradeButton || !currentRecord || !currentRecord->EcoPointsdataAvailable()) return;
  const GameData::PointData* level = currentRecord->CurrentPointData();
  if (!level) return;
  ItemDetailDialogue::SetUpgradeButtonInteractableState(
      upgradeButton.Get(),
      ecoPoints >= level->UpgradeCosts && currentRecord->Visits() >= level->RequiredVisits);
}

void AnimalGalleryDetailView::OnVisitsChanged(GameLogic::AnimalRecord* changed, int,
                                              int newVisits) {
  // Other animals' visits arrive here too, hence the identity check. The button is not touched: it
  // follows through OnProgressChanged, which is subscribed to the bar.
  if (!changed || changed != currentRecord.get() || !progressBar) return;
  progressBar->SetCurrentValue(newVisits);
}

void AnimalGalleryDetailView::OnUpgradeAnimal(double) {
  // A press during a running count-up is dropped, so a second level cannot be bought while the
  // first is still being counted.
  if (countUp.Running() || !Upgradable()) return;
  // The level's own price, only when the balance covers it and the visits are complete, and
  // only once the level-up happened.
  if (!Collection::UpgradeAnimal(*currentRecord, currentRecord->CurrentPointData()->UpgradeCosts,
                                 levelTextCounterElement.Get(), ecoGenTextCounterElement.Get(),
                                 visitDurationTextCounterElement.Get()))
    return;
  UpdateViewOverTime();
}

// Runs after the level has risen, so the row is read afresh and the button takes the new level's
// cost and visits. If no count-up starts, the handler for its end is called directly.
void AnimalGalleryDetailView::UpdateViewOverTime() {
  const GameData::PointData* level = currentRecord ? currentRecord->CurrentPointData() : nullptr;
  OnProgressChanged(currentRecord ? currentRecord->Visits() : 0, level ? level->RequiredVisits : 0);
  HandleEcoPointsChangedEvent(Balance(), Balance());
  if (!countUp.Start(syncTextCounter.Get(), textCounterElements)) HandleAnimalValueTextsUpdated();
}

void AnimalGalleryDetailView::HandleAnimalValueTextsUpdated() {
  // The redraw depends on Finish returning true; it brings the level text, bar and sheet to the
  // record's present level.
  if (countUp.Finish()) UpdateView("");
}

}  // namespace Orlin::UI
