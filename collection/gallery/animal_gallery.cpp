/*
 * Builds the animal categories, fills the card list for the selected one and keeps both in step
 * with the player's records. The menu creates the category views once; switching a toggle on makes
 * its view sort its animals and create cards, and each card draws itself from the animal it is
 * given. Changes arrive as events that are not addressed to one card or category, so every
 * receiver filters them itself. A card tap travels the same way: the category whose current list
 * holds the animal opens the detail view. Cards and categories subscribe on enable and unsubscribe
 * on disable.
 */
#include "collection/gallery/animal_gallery.h"

#include "backend/art/utilities.h"
#include "backend/gamedata/animal_data.h"
#include "backend/gamedata/i_game_data_module.h"
#include "backend/hub/backend_manager.h"
#include "collection/collection_ui.h"
#include "collection/gallery/animal_gallery_detail.h"
#include "collection/gallery/gallery_common.h"
#include "engine/core/scene_node.h"
#include "engine/core/transform.h"
#include "engine/ui/controls/button.h"
#include "engine/ui/controls/scroll_rect.h"
#include "engine/ui/graphics/image.h"
#include "engine/ui/text/text.h"
#include "foundation/pools/scene_node_pool.h"
#include "hud/widgets/progress_bar.h"
#include "progression/notifiers/notifier_manager.h"
#include "tutorial/tutorial_step_component.h"
#include "ui_framework/text/advanced_text.h"
#include "world/animals/animal_manager.h"
#include "world/animals/animal_record.h"

ORLIN_CLASS(Orlin::UI::AnimalGalleryMenu, "Orlin.UI.AnimalGalleryMenu")
ORLIN_CLASS(Orlin::UI::AnimalGalleryCategoryView, "Orlin.UI.AnimalGalleryCategoryView")
ORLIN_CLASS(Orlin::UI::AnimalGalleryCard, "Orlin.UI.AnimalGalleryCard")

namespace Orlin::UI {

namespace {
using AnimalType = GameData::AnimalEnum::AnimalType;
using Status = GameData::AnimalEnum::AnimalCaptureStatus;
// Used both to query notifiers and to filter their events, so the two uses must keep the same
// text.
constexpr const char* kAnimalNotifier = "AnimalNotifier";

// Looks the record up by species. Callers that hold on to the result cope with null, which a card
// treats as an unseen animal.
std::shared_ptr<GameLogic::AnimalRecord> RecordOf(const GameData::AnimalData& animal) {
  return GameLogic::AnimalManager::Instance().GetRecordForAnimalSpecies(animal.Species);
}

void Show(const engine::Ref<engine::SceneNode>& node, bool shown) {
  Collection::SetShown(node, shown);
}
template <class C>
void ShowOf(const engine::Ref<C>& component, bool shown) {
  // Switches the component's whole node, not just the component. An unset reference is skipped.
  if (component) component->Node()->SetActive(shown);
}
}  // namespace

// ---- page

void AnimalGalleryMenu::Reflect(engine::ClassBuilder<AnimalGalleryMenu>& b) {
  ORLIN_FIELDS(b, tutorialStep, scrollRect, rowsTransform, detailView, categoryToggleTransform,
               categoryView, categoryToggleGroup, header, buttonSfx)
}

void AnimalGalleryMenu::OnCachedAwake() {
  if (!StartBuild()) return;
  Utilities* art = Utilities::Instance();
  // Counts through the enum's values, which works as long as they run without gaps from 0 and None
  // stays last. A type added after None would get no category.
  for (int value = 0; value <= static_cast<int>(AnimalType::None); ++value) {
    const auto type = static_cast<AnimalType>(value);
    if (type == AnimalType::Rodent || type == AnimalType::None) continue;
    AnimalGalleryCategoryView* view = AddCategory();
    if (!view) continue;
    if (art) view->SetIcon(art->GetWhiteAnimalCategoryIconByType(type));
    // The type must be set before Setup, which reads it to fetch the animals; until then the view
    // holds its default, Insect. SetType would run Setup by itself and make the call below a
    // repeat.
    view->SetTypeField(type);
    view->Setup();
  }
  // Waits until the whole bar exists, so the first category is chosen from the complete set.
  SelectFirstCategory();
}

void AnimalGalleryMenu::OnCachedEnable() {
  GalleryPage::OnCachedEnable();
  if (tutorialStep) tutorialStep->Activate();
}

void AnimalGalleryMenu::SetCategoryActive(const std::shared_ptr<GameLogic::AnimalRecord>& animal) {
  if (!animal || !animal->Settings()) return;
  // The first view of the matching type wins. A rodent has no category, so the selection stays as
  // it is.
  for (AnimalGalleryCategoryView* view : Categories())
    if (view->Type() == animal->Settings()->Type) {
      view->SetIsOn(true);
      return;
    }
}

// ---- category

void AnimalGalleryCategoryView::Reflect(engine::ClassBuilder<AnimalGalleryCategoryView>& b) {
  ORLIN_FIELDS(b, buttonSfx, showAnimalCardSfx, cardArchetype)
  b.template Method<&AnimalGalleryCategoryView::ToggleValueChanged>("ToggleValueChanged");
}

void AnimalGalleryCategoryView::SetType(AnimalType value) {
  type = value;
  Setup();
}
void AnimalGalleryCategoryView::SetDetailView(AnimalGalleryDetailView* view) {
  detailView = view;
}

// Refreshes the animal list, the count and the badge but creates no cards; those wait for the
// toggle. The list is emptied first, so without a hub the view shows 0 of 0 instead of old
// figures.
void AnimalGalleryCategoryView::Setup() {
  animalSettings.clear();
  if (Backend::BackendManager* hub = Backend::BackendManager::Instance())
    animalSettings = hub->GameData().GetAllAnimalDataByType(type);
  UpdateCollected();
  ShowBadge(GameLogic::NotifierManager::Instance().HasNotifiersOfType(kAnimalNotifier, type, -1));
}

void AnimalGalleryCategoryView::OnCachedEnable() {
  Setup();
  // Emptied before adding, so a repeated enable cannot leave two subscriptions to one event.
  subscriptions_.Clear();
  subscriptions_.Add(GameLogic::AnimalRecord::OnCaptureStatusChanged.Subscribe(
      this, &AnimalGalleryCategoryView::OnCaptureStatusChanged));
  // The event is static and shared by all cards, so every enabled category hears every tap and
  // OnCardClicked has to sort out its own.
  subscriptions_.Add(
      AnimalGalleryCard::OnCardClicked.Subscribe(this, &AnimalGalleryCategoryView::OnCardClicked));
  auto& notifiers = GameLogic::NotifierManager::Instance();
  subscriptions_.Add(notifiers.NotifierRegistered.Subscribe(
      this, &AnimalGalleryCategoryView::HandleNotifierChanged));
  subscriptions_.Add(notifiers.NotifierReleased.Subscribe(
      this, &AnimalGalleryCategoryView::HandleNotifierChanged));
}

void AnimalGalleryCategoryView::OnDisable() {
  subscriptions_.Clear();
}

// Recounts for any animal, whatever its type. The arguments are not needed because the count is
// taken afresh from the records.
void AnimalGalleryCategoryView::OnCaptureStatusChanged(GameLogic::AnimalRecord*, Status, Status) {
  UpdateCollected();
}

// Captured animals alone raise the first number. With 8 animals, 3 captured and 2 merely seen, the
// view shows 3 of 8.
void AnimalGalleryCategoryView::UpdateCollected() {
  ShowCollected(Gallery::CountWithStatus(animalSettings, RecordOf, Status::Captured),
                animalSettings.size());
}

void AnimalGalleryCategoryView::HandleNotifierChanged(const std::string& targetType) {
  if (targetType != kAnimalNotifier) return;
  ShowBadge(GameLogic::NotifierManager::Instance().HasNotifiersOfType(kAnimalNotifier, type, -1));
}

// Switching off does nothing on purpose: the card list is shared, and the category being switched
// on clears it. Clearing here as well could wipe the new category's cards.
void AnimalGalleryCategoryView::ToggleValueChanged(bool change) {
  if (change) UpdateView();
}

void AnimalGalleryCategoryView::UpdateView() {
  SetHeaderText("GALLERY_ANIMALS_HEADER_TYPE_" + std::to_string(static_cast<int>(type)));
  GenerateCards();
}

// Cards and their data are dropped together, so no index can point into a list whose cards are
// gone.
void AnimalGalleryCategoryView::CleanListTransform() {
  Gallery::DestroyChildren(listTransform.Get());
  currentAnimalDatas.clear();
}

void AnimalGalleryCategoryView::GenerateCards() {
  CleanListTransform();
  // Rarity decides first and species breaks ties, which keeps the order the same on every rebuild.
  // Within a family, species 4, 2 and 1 with rarities 0, 1 and 0 come out as 1, 4, 2.
  currentAnimalDatas = Gallery::FamilyOrder(animalSettings, [](const auto& a, const auto& b) {
    if (a->Rarity != b->Rarity) return a->Rarity < b->Rarity;
    return a->Species < b->Species;
  });
  // The cards are made from the stored list, so the position OnCardClicked finds in it is the
  // position of the card.
  Gallery::MakeCards(cardArchetype, listTransform.Get(), currentAnimalDatas,
                     [](AnimalGalleryCard& card, const auto& animal) { card.SetSettings(animal); });
}

void AnimalGalleryCategoryView::OnCardClicked(std::shared_ptr<GameData::AnimalData> data) {
  if (!data || !detailView) return;
  const auto index = Gallery::IndexByName(currentAnimalDatas, data->Name);
  // Tests whether an index was found, not its value, so the first card at index 0 passes. A
  // category whose list lacks the name stops here, which leaves the tap to the one that shows the
  // animal.
  if (!index) return;
  detailView->OpenAt(*index);
  detailView->SetAnimalFamilyData(currentAnimalDatas);
  Collection::PlaySound(showAnimalCardSfx);
}

// ---- card

void AnimalGalleryCard::Reflect(engine::ClassBuilder<AnimalGalleryCard>& b) {
  ORLIN_FIELDS(b, lockedContainer, unlockedContainer, notifier, frame, lockedFrame, icon,
               progressBar, currentLevel, maxLevel, background)
  b.template Method<&AnimalGalleryCard::ToggleView>("ToggleView");
}

void AnimalGalleryCard::OnCachedEnable() {
  // Hidden until SetupCard loads the right picture. An unseen animal's icon stays off.
  if (icon) icon->SetEnabled(false);
  subscriptions_.Clear();
  subscriptions_.Add(GameLogic::AnimalRecord::OnCaptureStatusChanged.Subscribe(
      this, &AnimalGalleryCard::OnCaptureStatusChanged));
  subscriptions_.Add(GameLogic::AnimalRecord::OnVisitsChanged.Subscribe(
      this, &AnimalGalleryCard::OnVisitsChanged));
  subscriptions_.Add(
      GameLogic::AnimalRecord::OnUpgrade.Subscribe(this, &AnimalGalleryCard::OnUpgradeUp));
  // A card enabled again already has its animal and missed every event while disabled, so it is
  // redrawn in full. On a first enable without settings, SetSettings does this later.
  if (settings) SetupCard();
  auto& notifiers = GameLogic::NotifierManager::Instance();
  subscriptions_.Add(
      notifiers.NotifierRegistered.Subscribe(this, &AnimalGalleryCard::HandleNotifierChanged));
  subscriptions_.Add(
      notifiers.NotifierReleased.Subscribe(this, &AnimalGalleryCard::HandleNotifierChanged));
}

void AnimalGalleryCard::OnDisable() {
  subscriptions_.Clear();
}

void AnimalGalleryCard::SetSettings(std::shared_ptr<GameData::AnimalData> animal) {
  settings = std::move(animal);
  SetupCard();
}

// The record events are static and report every animal, so each card compares species to find its
// own. A true result also proves that settings is non-null, which the handlers rely on.
bool AnimalGalleryCard::Mine(const GameLogic::AnimalRecord* changed) const {
  return changed && settings && changed->Settings() &&
         changed->Settings()->Species == settings->Species;
}

void AnimalGalleryCard::LoadIcon(bool dark) {
  // The lambda holds its own shared pointer, so the animal outlives a later change of settings
  // while the loader still needs it. The callers make sure settings is non-null, as the lambda
  // does not check.
  const auto animal = settings;
  Gallery::LoadIcon(icon, [animal, dark](Art::SpriteCallback cb) {
    return dark ? animal->GetIconDark(std::move(cb)) : animal->GetIcon(std::move(cb));
  });
}

void AnimalGalleryCard::UpdateLevelTexts() {
  if (!settings) return;
  // Levels are stored from 0 and shown from 1: level 0 with a maximum of 4 reads 1 and /5. Without
  // a record the card shows level 1.
  Collection::SetText(currentLevel.Get(), std::to_string((record ? record->AnimalLevel() : 0) + 1));
  Collection::SetText(maxLevel.Get(), "/" + std::to_string(settings->MaxAnimalLevel() + 1));
}

void AnimalGalleryCard::UpdateProgress() {
  ProgressBar* bar = progressBar.Get();
  if (!bar || !record) return;
  const GameData::PointData* level = record->CurrentPointData();
  // While there is a next goal, the bar shows visits against that goal, so 4 visits with 10
  // required fill 4 of 10. Once the data runs out, it shows the maxed state. Without a record the
  // bar is left alone.
  if (record->EcoPointsdataAvailable() && level) {
    bar->SetMaxed(false);
    bar->SetMaxValue(level->RequiredVisits);
    bar->SetCurrentValue(record->Visits());
  } else {
    bar->SetMaxed(true);
  }
}

void AnimalGalleryCard::SetupCard() {
  if (!settings) return;
  record = RecordOf(*settings);
  // No record counts as unseen, so the code below touches the record just when one exists.
  const Status status = record ? record->CaptureStatus() : Status::Unseen;
  if (status == Status::Unseen) {
    if (icon) icon->SetEnabled(false);
    Show(unlockedContainer, false);
    Show(lockedContainer, true);
    ShowOf(progressBar, false);
    ShowOf(frame, false);
    ShowOf(lockedFrame, true);
  } else {
    UpdateLevelTexts();
    Show(lockedContainer, false);
    Show(unlockedContainer, true);
    ShowOf(frame, true);
    ShowOf(lockedFrame, false);
    Gallery::Tint(background.Get(), settings->GetBackgroundColor());
    // The dark icon marks an animal that has been seen but not captured.
    LoadIcon(status != Status::Captured);
    UpdateProgress();
    ShowOf(progressBar, true);
  }
  UpdateNotifier();
  ColorizeCard();
}

// Turns a live card to its unlocked face after a status change. The caller has already reloaded
// the record and requested the icon, so neither is done here.
void AnimalGalleryCard::UpdateCard() {
  UpdateLevelTexts();
  Show(lockedContainer, false);
  Show(unlockedContainer, true);
  if (icon) icon->SetEnabled(true);
  ShowOf(frame, true);
  UpdateProgress();
  ShowOf(progressBar, true);
  ColorizeCard();
}

void AnimalGalleryCard::UpdateNotifier() {
  // The badge needs a record, an animal that is no longer unseen and a detail view not yet opened
  // for it. An unseen animal gets no badge, since its card cannot be opened.
  const bool shown = record && record->CaptureStatus() != Status::Unseen && !record->SeenInDetail();
  Show(notifier, shown);
}

void AnimalGalleryCard::ColorizeCard() {
  Utilities* art = Utilities::Instance();
  if (!art || !settings) return;
  const AnimalGalleryPolaroids* set = art->GetAnimalGalleryPolaroidsByRarity(settings->Rarity);
  // Both frames are set whatever the status, so a later switch of faces finds its sprite in place.
  // A rarity without a set clears them, while missing art leaves the old sprites.
  if (frame) frame->SetSprite(set ? set->unlocked.Shared() : nullptr);
  if (lockedFrame) lockedFrame->SetSprite(set ? set->locked.Shared() : nullptr);
}

void AnimalGalleryCard::ToggleView() {
  if (!record || record->CaptureStatus() == Status::Unseen) return;
  OnCardClicked.Invoke(settings);
  // The badge goes at once, without waiting for a notifier event. If the record is still not
  // marked as seen in detail, the next UpdateNotifier brings it back.
  Show(notifier, false);
}

void AnimalGalleryCard::OnVisitsChanged(GameLogic::AnimalRecord* changed, int, int newVisits) {
  if (!Mine(changed)) return;
  if (ProgressBar* bar = progressBar.Get()) {
    // Just the current value moves here. The required visits change with the level, and
    // OnUpgradeUp reloads them.
    bar->SetCurrentValue(newVisits);
    bar->Node()->SetActive(true);
  }
}

void AnimalGalleryCard::OnCaptureStatusChanged(GameLogic::AnimalRecord* changed, Status oldStatus,
                                               Status newStatus) {
  if (oldStatus == newStatus || !Mine(changed)) return;
  // Fetched again because the card may have been set up before the animal had a record. Mine has
  // shown that settings is non-null.
  record = RecordOf(*settings);
  if (newStatus == Status::Unseen) {
    Show(unlockedContainer, false);
    Show(lockedContainer, true);
    ShowOf(progressBar, false);
  } else {
    // Same rule as in SetupCard: dark until captured. It runs on each change, so a capture swaps
    // the dark picture for the normal one.
    LoadIcon(newStatus != Status::Captured);
    UpdateCard();
  }
  UpdateNotifier();
}

void AnimalGalleryCard::OnUpgradeUp(GameLogic::AnimalRecord* changed) {
  if (!record || !Mine(changed)) return;
  record = RecordOf(*settings);
  // A new level brings its own visit goal or none at all, so the bar's maximum is renewed along
  // with the level text.
  UpdateProgress();
  UpdateLevelTexts();
}

void AnimalGalleryCard::HandleNotifierChanged(const std::string& targetType) {
  // The event names a notifier type but no animal, so each card checks its own record again.
  if (targetType == kAnimalNotifier) UpdateNotifier();
}

}  // namespace Orlin::UI
