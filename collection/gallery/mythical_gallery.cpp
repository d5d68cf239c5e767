/*
 * Builds the mythical gallery's page, its cards and the detail view out of the game data and the
 * per-species capture records. The category view loads the data, sorts it when its toggle turns on
 * and spawns a card for each entry. A clicked card raises a static event; the category looks the
 * creature up in the sorted list and passes both index and list to the detail view. Capture and
 * notifier events keep count, cards and badges current, and those subscriptions last from enable
 * to disable. Opening a creature's details marks it as seen, which ends its "new" badge.
 */
#include "collection/gallery/mythical_gallery.h"

#include "backend/gamedata/game_data_names.h"
#include "backend/gamedata/i_game_data_module.h"
#include "backend/gamedata/mythical_data.h"
#include "backend/gamedata/row_names.h"
#include "backend/hub/backend_manager.h"
#include "collection/collection_ui.h"
#include "collection/gallery/gallery_common.h"
#include "engine/core/scene_node.h"
#include "engine/core/transform.h"
#include "engine/ui/controls/button.h"
#include "engine/ui/controls/scroll_rect.h"
#include "engine/ui/graphics/image.h"
#include "engine/ui/text/text.h"
#include "foundation/pools/scene_node_pool.h"
#include "hud/counters/text_counter.h"
#include "progression/notifiers/notifier_manager.h"
#include "ui_framework/text/advanced_text.h"
#include "ui_framework/widgets/widget_event_listener.h"
#include "world/mythicals/mythical_manager.h"
#include "world/mythicals/mythical_record.h"

ORLIN_CLASS(Orlin::UI::MythicalGalleryMenu, "Orlin.UI.MythicalGalleryMenu")
ORLIN_CLASS(Orlin::UI::MythicalGalleryCategoryView, "Orlin.UI.MythicalGalleryCategoryView")
ORLIN_CLASS(Orlin::UI::MythicalGalleryCard, "Orlin.UI.MythicalGalleryCard")
ORLIN_CLASS(Orlin::UI::MythicalGalleryDetailView, "Orlin.UI.MythicalGalleryDetailView")

namespace Orlin::UI {

namespace {
using Status = GameData::MythicalEnum::MythicalCaptureStatus;
// Serves both as the type asked of the notifier manager and as the filter on its events, so the
// badge code and the release in the detail view must use the same string.
constexpr const char* kMythicalNotifier = "MythicalNotifier";

std::shared_ptr<GameLogic::MythicalRecord> RecordOf(const GameData::MythicalData& creature) {
  return GameLogic::MythicalManager::Instance().GetRecordForMythicalSpecies(creature.Species);
}

// Switches the whole scene node, not just the component, and accepts null so that unassigned
// references can be passed directly.
void ShowNode(engine::Component* component, bool shown) {
  if (component) component->Node()->SetActive(shown);
}
}  // namespace

// ---- page

void MythicalGalleryMenu::Reflect(engine::ClassBuilder<MythicalGalleryMenu>& b) {
  ORLIN_FIELDS(b, scrollRect, rowsTransform, detailView, categoryToggleTransform, categoryView,
               categoryToggleGroup, header, buttonSfx)
}

void MythicalGalleryMenu::OnCachedAwake() {
  // A false result ends the build here, with no category added. Otherwise the category has to be
  // added before the first one can be selected.
  if (!StartBuild()) return;
  AddCategory();
  SelectFirstCategory();
}

MythicalGalleryCategoryView* MythicalGalleryMenu::Category() const {
  const auto categories = Categories();
  return categories.empty() ? nullptr : categories.front();
}

// ---- category

void MythicalGalleryCategoryView::Reflect(engine::ClassBuilder<MythicalGalleryCategoryView>& b) {
  ORLIN_FIELDS(b, buttonSfx, showCardSfx, cardArchetype)
  b.template Method<&MythicalGalleryCategoryView::ToggleValueChanged>("ToggleValueChanged");
}

void MythicalGalleryCategoryView::SetDetailView(MythicalGalleryDetailView* view) {
  detailView = view;
}
void MythicalGalleryCategoryView::Setup() {
  // Clearing first means that without a backend hub the list is empty and the count shows a total
  // of 0, rather than keeping data from an earlier enable.
  mythicalData.clear();
  if (Backend::BackendManager* hub = Backend::BackendManager::Instance())
    mythicalData = hub->GameData().MythicalDatas();
  UpdateCollected();
  // Passing the mythical type itself gets through the handler's filter, so the badge is right at
  // once instead of waiting for the next notifier event.
  HandleNotifierChanged(kMythicalNotifier);
}

void MythicalGalleryCategoryView::OnCachedEnable() {
  Setup();
  // Dropping old subscriptions before adding new ones keeps a repeated enable from handling an
  // event twice.
  subscriptions_.Clear();
  subscriptions_.Add(GameLogic::MythicalRecord::OnCaptureStatusChanged.Subscribe(
      [this](GameLogic::MythicalRecord*, Status, Status) { UpdateCollected(); }));
  subscriptions_.Add(MythicalGalleryCard::OnCardClicked.Subscribe(
      this, &MythicalGalleryCategoryView::OnCardClicked));
  auto& notifiers = GameLogic::NotifierManager::Instance();
  subscriptions_.Add(notifiers.NotifierRegistered.Subscribe(
      this, &MythicalGalleryCategoryView::HandleNotifierChanged));
  subscriptions_.Add(notifiers.NotifierReleased.Subscribe(
      this, &MythicalGalleryCategoryView::HandleNotifierChanged));
}

void MythicalGalleryCategoryView::OnDisable() {
  subscriptions_.Clear();
}

void MythicalGalleryCategoryView::UpdateCollected() {
  // Counts over the full data rather than the sorted card list, so the numbers are right even
  // before any cards exist. With 12 creatures and 3 captured records it shows 3 and 12.
  ShowCollected(Gallery::CountWithStatus(mythicalData, RecordOf, Status::Captured),
                mythicalData.size());
}

void MythicalGalleryCategoryView::HandleNotifierChanged(const std::string& targetType) {
  if (targetType != kMythicalNotifier) return;
  ShowBadge(GameLogic::NotifierManager::Instance().HasNotifiersOfType(kMythicalNotifier));
}

void MythicalGalleryCategoryView::ToggleValueChanged(bool change) {
  // The change to off is ignored, so a category that loses the selection does not rebuild its
  // cards.
  if (change) UpdateView();
}

void MythicalGalleryCategoryView::UpdateView() {
  SetHeaderText("GALLERY_MYTHICALS_HEADER");
  GenerateCards();
}

void MythicalGalleryCategoryView::CleanListTransform() {
  Gallery::DestroyChildren(listTransform.Get());
  currentMythicalDatas.clear();
}

void MythicalGalleryCategoryView::GenerateCards() {
  CleanListTransform();
  // This sorted copy is what the card order and the detail view's indices refer to; mythicalData
  // keeps its own order.
  currentMythicalDatas = Gallery::FamilyOrder(
      mythicalData, [](const auto& a, const auto& b) { return a->Species < b->Species; });
  Gallery::MakeCards(
      cardArchetype, listTransform.Get(), currentMythicalDatas,
      [](MythicalGalleryCard& card, const auto& creature) { card.SetData(creature); });
}

void MythicalGalleryCategoryView::OnCardClicked(std::shared_ptr<GameData::MythicalData> data) {
  if (!data || !detailView) return;
  // The click event is static and shared by all cards, so the creature is looked up by name here,
  // and a name absent from the current list is dropped.
  const auto index = Gallery::IndexByName(currentMythicalDatas, data->Name);
  if (!index) return;
  // The index is set before the list because SetMythicalFamilyData ends in UpdateView, which draws
  // the entry at CurrentIndex.
  detailView->OpenAt(*index);
  detailView->SetMythicalFamilyData(currentMythicalDatas);
  Collection::PlaySound(showCardSfx);
}

// ---- card

void MythicalGalleryCard::Reflect(engine::ClassBuilder<MythicalGalleryCard>& b) {
  ORLIN_FIELDS(b, lockedContainer, notifier, frame, lockedFrame, icon, lockedPolaroid,
               unlockedPolaroid)
  b.template Method<&MythicalGalleryCard::ToggleView>("ToggleView");
}

void MythicalGalleryCard::OnCachedEnable() {
  if (icon) icon->SetEnabled(false);
  subscriptions_.Clear();
  subscriptions_.Add(GameLogic::MythicalRecord::OnCaptureStatusChanged.Subscribe(
      this, &MythicalGalleryCard::OnCaptureStatusChanged));
  auto& notifiers = GameLogic::NotifierManager::Instance();
  const auto notifierChanged = [this](const std::string& targetType) {
    if (targetType == kMythicalNotifier) UpdateNotifier();
  };
  subscriptions_.Add(notifiers.NotifierRegistered.Subscribe(notifierChanged));
  subscriptions_.Add(notifiers.NotifierReleased.Subscribe(notifierChanged));
  // While disabled the card hears no events, so a card that already has its creature is set up
  // again from the record. On a first enable before SetData there is nothing to draw yet.
  if (data) SetupCard();
}

void MythicalGalleryCard::OnDisable() {
  subscriptions_.Clear();
}

void MythicalGalleryCard::SetData(std::shared_ptr<GameData::MythicalData> creature) {
  data = std::move(creature);
  SetupCard();
}

void MythicalGalleryCard::LoadIcon(bool dark) {
  // The local copy lets the loader lambda share ownership of the creature, so a later SetData on
  // this card cannot change which picture the lambda asks for.
  const auto creature = data;
  Gallery::LoadIcon(icon, [creature, dark](Art::SpriteCallback cb) {
    return dark ? creature->GetIconDark(std::move(cb)) : creature->GetIcon(std::move(cb));
  });
}

void MythicalGalleryCard::SetupCard() {
  if (!data) return;
  record = RecordOf(*data);
  // A species without a record is treated as unseen.
  const Status status = record ? record->CaptureStatus() : Status::Unseen;
  const bool unseen = status == Status::Unseen;
  if (unseen && icon) icon->SetEnabled(false);
  Collection::SetShown(lockedContainer, unseen);
  ShowNode(frame.Get(), !unseen);
  ShowNode(lockedFrame.Get(), unseen);
  // A captured creature passes false and gets the normal icon; one that is seen but not captured
  // passes true and gets the dark icon. An unseen one loads nothing.
  if (!unseen) LoadIcon(status != Status::Captured);
  UpdateNotifier();
  ColorizeCard();
}

void MythicalGalleryCard::UpdateCard() {
  Collection::SetShown(lockedContainer, false);
  if (icon) icon->SetEnabled(true);
  ShowNode(frame.Get(), true);
  ColorizeCard();
}

// The badge needs a record that is past unseen and has not been opened in the detail view. A
// missing record hides it.
void MythicalGalleryCard::UpdateNotifier() {
  Collection::SetShown(
      notifier, record && record->CaptureStatus() != Status::Unseen && !record->SeenInDetail());
}

void MythicalGalleryCard::ColorizeCard() {
  if (frame) frame->SetSprite(unlockedPolaroid.Shared());
  if (lockedFrame) lockedFrame->SetSprite(lockedPolaroid.Shared());
}

void MythicalGalleryCard::ToggleView() {
  // Unseen cards do not react to clicks, so the detail view is not opened on a creature the player
  // has yet to meet.
  if (!record || record->CaptureStatus() == Status::Unseen) return;
  OnCardClicked.Invoke(data);
  Collection::SetShown(notifier, false);
}

void MythicalGalleryCard::OnCaptureStatusChanged(GameLogic::MythicalRecord* changed,
                                                 Status oldStatus, Status newStatus) {
  // The event is raised for records of any species, so each card picks out its own and skips
  // changes that leave the status as it was.
  if (oldStatus == newStatus || !changed || !data || changed->GetSpecies() != data->Species) return;
  record = RecordOf(*data);
  if (newStatus == Status::Unseen) {
    Collection::SetShown(lockedContainer, true);
  } else {
    LoadIcon(newStatus != Status::Captured);
    // Enables the icon again, which SetupCard had switched off while the creature was unseen.
    UpdateCard();
  }
  UpdateNotifier();
}

// ---- detail view

void MythicalGalleryDetailView::Reflect(engine::ClassBuilder<MythicalGalleryDetailView>& b) {
  ORLIN_FIELDS(b, nameText, descriptionText, background, icon, closeButton, dataSheet,
               syncTextCounter)
}

void MythicalGalleryDetailView::OnCachedAwake() {
  WireCloseButton(closeButton.Get());
  if (syncTextCounter)
    subscriptions_.Add(syncTextCounter->OnFinished.Subscribe(
        this, &MythicalGalleryDetailView::HandleAnimalValueTextsUpdated));
}

void MythicalGalleryDetailView::SetMythicalFamilyData(
    std::vector<std::shared_ptr<GameData::MythicalData>> list) {
  // The list arrives by value, so the caller keeps its own. The count must come from the member,
  // since the parameter is moved from by then.
  mythicalFamilyData = std::move(list);
  SetCount(static_cast<int>(mythicalFamilyData.size()));
  UpdateView("");
}

// Applies the same test as UpdateView: a bad index, a null entry, a missing record and an unseen
// status all count as not shown.
bool MythicalGalleryDetailView::Shown(int index) const {
  if (index < 0 || index >= static_cast<int>(mythicalFamilyData.size())) return false;
  const auto& creature = mythicalFamilyData[static_cast<std::size_t>(index)];
  const auto record = creature ? RecordOf(*creature) : nullptr;
  return record && record->CaptureStatus() != Status::Unseen;
}

void MythicalGalleryDetailView::UpdateView(const std::string& direction) {
  if (!InRange()) return;
  currentData = mythicalFamilyData[static_cast<std::size_t>(CurrentIndex)];
  // Hidden before the new icon is requested, so the previous creature's picture does not stand
  // beside the new texts.
  if (icon) icon->SetEnabled(false);
  currentRecord = currentData ? RecordOf(*currentData) : nullptr;
  if (!currentRecord || currentRecord->CaptureStatus() == Status::Unseen) {
    // Nothing is drawn for an unseen entry; the base class is asked to move on in the given
    // direction, and the seen flag stays untouched.
    BrowseOn(direction);
    return;
  }
  const GameData::MythicalData& creature = *currentData;
  const bool captured = currentRecord->CaptureStatus() == Status::Captured;
  const std::string key = GameData::UpperName(creature.CleanName()) + "_" + creature.Version();
  Collection::SetText(nameText.Get(),
                      captured ? Collection::Localized("MYTHICAL_NAME_" + key) : "???");
  Collection::SetText(descriptionText.Get(),
                      captured ? Collection::Localized("MYTHICAL_DESCRIPTION_" + key) : "???");
  if (dataSheet) dataSheet->SetRecord(currentRecord);
  Gallery::Tint(background.Get(), creature.GetBackgroundColor());
  const auto shown = currentData;
  Gallery::LoadIcon(icon, [shown, captured](Art::SpriteCallback cb) {
    return captured ? shown->GetIcon(std::move(cb)) : shown->GetIconDark(std::move(cb));
  });
  if (!currentRecord->SeenInDetail()) {
    // The flag is set before the release because cards answer NotifierReleased by reading
    // SeenInDetail; in the other order they could still find it false and keep the badge.
    currentRecord->SetSeenInDetail(true);
    GameLogic::NotifierManager::Instance().ReleaseNotifier(kMythicalNotifier,
                                                           GameData::NameOf(creature.Species));
  }
}

void MythicalGalleryDetailView::HandleAnimalValueTextsUpdated() {
  // Lifts the input block once the counter has finished, then redraws the same entry with no
  // browse direction.
  Collection::SetInputBlocked(false);
  UpdateView("");
}

}  // namespace Orlin::UI
