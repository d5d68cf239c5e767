/*
 * Shows the mythical currently visiting, with its picture, name, boost and remaining time, and
 * lets the player photograph it. The record is fetched from the mythical manager on every use and
 * may be null, so each view method copes with that. Enabling subscribes to the manager's tick and
 * to the record's deactivation, which closes the menu. The info button leads either to the detail
 * dialog or, before the capture, to the photo: a flash with input blocked, then two delayed
 * callbacks that store the capture and refresh the picture.
 */
#include "collection/closeup/mythical_close_up_menu.h"

#include "backend/art/utilities.h"
#include "backend/gamedata/mythical_data.h"
#include "backend/gamedata/row_names.h"
#include "backend/hub/backend_manager.h"
#include "collection/collection_ui.h"
#include "collection/detail/creature_detail_dialogs.h"
#include "collection/gallery/gallery_common.h"
#include "collection/gallery/gallery_menu.h"
#include "engine/core/scene_node.h"
#include "engine/particles/particle_system.h"
#include "engine/ui/controls/button.h"
#include "engine/ui/graphics/image.h"
#include "engine/ui/text/text.h"
#include "foundation/jobs/tasklet.h"
#include "hud/hud.h"
#include "progression/notifiers/notifier_manager.h"
#include "ui_framework/menus/menu_manager.h"
#include "ui_framework/widgets/widget_event_listener.h"
#include "world/mythicals/mythical_manager.h"
#include "world/mythicals/mythical_record.h"

ORLIN_CLASS(Orlin::UI::MythicalCloseUpMenu, "Orlin.UI.MythicalCloseUpMenu")

namespace Orlin::UI {

namespace {
using Status = GameData::MythicalEnum::MythicalCaptureStatus;
using CameraState = GameLogic::AbstractCameraController::CameraState;
constexpr double kPhotoSeconds = 1.0;
}  // namespace

void MythicalCloseUpMenu::Reflect(engine::ClassBuilder<MythicalCloseUpMenu>& b){
    ORLIN_FIELDS(b, menuBackground, galleryButton, infoButton, frameImage, mythicalImage,
                 animalBackgroundImage, captureIconImage, nameText, ecoPerSecText,
                 visitDurationText, flashFX, mythicalNotifier, takePhotoSfx, buttonSfx)}

std::shared_ptr<GameLogic::MythicalRecord> MythicalCloseUpMenu::CurrentRecord() {
  return GameLogic::MythicalManager::Instance().CurrentMythicalRecord();
}

void MythicalCloseUpMenu::OnCachedAwake() {
  if (menuBackground)
    Quarn::WidgetEventListener::Get(menuBackground.Get())
        ->onPointerClick.Add(this, &MythicalCloseUpMenu::HandleMenuBackgroundClickedEvent);
  if (galleryButton)
    galleryButton->onClick.Add(this, &MythicalCloseUpMenu::HandleGalleryButtonClickEvent);
  if (infoButton) infoButton->onClick.Add(this, &MythicalCloseUpMenu::HandleInfoButtonClickEvent);
  WholeViewRefresh();
}

void MythicalCloseUpMenu::OnCachedEnable() {
  // Close hands this state to the camera, so each opening starts again from Free.
  returningCameraState = CameraState::Free;
  if (HUD* hud = Collection::Hud()) hud->SetForHalfScreen(false, true);
  // Clearing first means that a repeated enable cannot leave two subscriptions to the same event.
  subscriptions_.Clear();
  subscriptions_.Add(GameLogic::MythicalManager::Instance().OnMythicalTick.Subscribe(
      this, &MythicalCloseUpMenu::UpdateVisitsView));
  subscriptions_.Add(
      GameLogic::MythicalRecord::OnDeactivate.Subscribe(this, &MythicalCloseUpMenu::OnDeactivated));
  auto& notifiers = GameLogic::NotifierManager::Instance();
  subscriptions_.Add(
      notifiers.NotifierRegistered.Subscribe(this, &MythicalCloseUpMenu::HandleNotifierChanged));
  subscriptions_.Add(
      notifiers.NotifierReleased.Subscribe(this, &MythicalCloseUpMenu::HandleNotifierChanged));
  // Hidden until the refresh below has requested the picture, so that the one from an earlier
  // visit does not appear.
  if (mythicalImage) mythicalImage->SetEnabled(false);
  WholeViewRefresh();
}

void MythicalCloseUpMenu::OnDisable() {
  subscriptions_.Clear();
}

void MythicalCloseUpMenu::Show(bool skipTransitions) {
  // The base class shows the menu first; the HUD layout and the close action are set afterwards.
  // Each show adds its own action, and that action is what the back button runs.
  AbstractMenuSingleton<MythicalCloseUpMenu>::Show(skipTransitions);
  if (HUD* hud = Collection::Hud()) {
    hud->SetForHalfScreen(false, true);
    hud->AddCustomCloseButtonAction([this] { Close(); });
  }
}

// Sends the camera back, deactivates whichever menu is current and restores the HUD. Each part is
// skipped on its own if its manager is missing, so the others still happen.
void MythicalCloseUpMenu::Close() {
  if (auto* camera = GameLogic::AbstractCameraController::Instance())
    camera->ReturnToPreviousPosition(returningCameraState, true);
  if (Quarn::MenuManager* menus = Quarn::MenuManager::Instance())
    menus->DeactivateMenu(menus->CurrentMenu());
  if (HUD* hud = Collection::Hud()) hud->SetToDefault();
}

// The name stays hidden behind question marks until the capture. The text key is built from name
// and version: if UpperName gives FOX and the version is 2, it is MYTHICAL_NAME_FOX_2. Without
// data the text is emptied.
void MythicalCloseUpMenu::ShowName() {
  const auto record = CurrentRecord();
  const auto& data = record ? record->Data() : nullptr;
  if (!data) return Collection::SetText(nameText.Get(), std::string());
  Collection::SetText(
      nameText.Get(),
      record->CaptureStatus() == Status::Captured
          ? Collection::Localized("MYTHICAL_NAME_" + GameData::UpperName(data->CleanName()) + "_" +
                                  data->Version())
          : "???");
}

void MythicalCloseUpMenu::WholeViewRefresh() {
  ShowName();
  const auto record = CurrentRecord();
  // The particle effect on the gallery button plays only for a record that is still Unseen; with
  // no record it is switched off.
  if (galleryButton)
    if (auto* effect = galleryButton->Node()->GetComponentInChildren<engine::ParticleSystem>(true))
      effect->Node()->SetActive(record && record->CaptureStatus() == Status::Unseen);
  UpdatePolaroidView();
  UpdateEcoGenView();
  UpdateVisitsView();
  Collection::SetShown(mythicalNotifier, record && !record->SeenInDetail());
}

void MythicalCloseUpMenu::UpdatePolaroidView() {
  const auto record = CurrentRecord();
  const auto data = record ? record->Data() : nullptr;
  if (!data) return;
  const bool captured = record->CaptureStatus() == Status::Captured;
  if (captureIconImage) captureIconImage->Node()->SetActive(!captured);
  // The status is captured by value, so the choice between normal and dark icon is the one made at
  // this call, even if the loader runs the function later.
  Gallery::LoadIcon(mythicalImage, [data, captured](Art::SpriteCallback cb) {
    return captured ? data->GetIcon(std::move(cb)) : data->GetIconDark(std::move(cb));
  });
  Gallery::Tint(animalBackgroundImage.Get(), data->GetBackgroundColor());
}

// A BoostPercentage of 25 is shown as "+ 25%"; without a record the text is emptied.
void MythicalCloseUpMenu::UpdateEcoGenView() {
  const auto record = CurrentRecord();
  Collection::SetText(ecoPerSecText.Get(),
                      record && record->Data()
                          ? "+ " + std::to_string(record->Data()->BoostPercentage) + "%"
                          : std::string());
}

// Also the handler of the manager's tick, which is what makes the remaining time count down while
// the menu is open.
void MythicalCloseUpMenu::UpdateVisitsView() {
  const auto record = CurrentRecord();
  Collection::SetText(
      visitDurationText.Get(),
      record ? Utilities::FormatTime(record->RemainingDurationInSeconds()) : std::string());
}

void MythicalCloseUpMenu::HandleMenuBackgroundClickedEvent(engine::SceneNode* node) {
  // A tap on the background must not close the menu halfway through a photo, since the callbacks
  // still need it to finish.
  if (isCapturing) return;
  if (HUD* hud = Collection::Hud()) hud->HandleBackButtonClickEvent(node);
}

void MythicalCloseUpMenu::HandleGalleryButtonClickEvent() {
  HUD* hud = Collection::Hud();
  // The button does nothing while the HUD has its interactions off, as during a photo.
  if (hud && !hud->AllInteractionsEnabled()) return;
  Quarn::MenuManager* menus = Quarn::MenuManager::Instance();
  if (!menus) return;
  menus->ActivateMenu(
      GalleryMenu::kMenuName,
      [] {
        // The camera is locked for the gallery, and the gallery is told to open on its mythical
        // page.
        if (auto* camera = GameLogic::AbstractCameraController::Instance())
          camera->SetCurrentState(CameraState::Locked);
        if (GalleryMenu* gallery = GalleryMenu::Instance()) gallery->SetMythicalGalleryActive();
      },
      Quarn::MenuDeactivationType::Deactivate);
}

void MythicalCloseUpMenu::HandleInfoButtonClickEvent() {
  const auto record = CurrentRecord();
  if (!record) return;
  // Until the mythical is captured this button is the camera trigger; the dialog then opens from
  // the photo callback instead.
  if (record->CaptureStatus() != Status::Captured) return HandleMythicalCapturing();
  ShowDetail(false);
  Collection::SetShown(mythicalNotifier, false);
}

void MythicalCloseUpMenu::HandleMythicalCapturing() {
  // A second press during the photo is dropped, otherwise the capture would be scheduled twice.
  if (!CurrentRecord() || isCapturing) return;
  Collection::SetShown(flashFX, true);
  isCapturing = true;
  if (HUD* hud = Collection::Hud()) hud->SetAllInteractionsEnabled(false);
  // The callbacks hold a reference they test on firing, because the menu may be destroyed within
  // the second of waiting.
  const engine::Ref<MythicalCloseUpMenu> self(this);
  Quarn::Tasklet::WaitForSeconds(kPhotoSeconds, [self] {
    if (MythicalCloseUpMenu* menu = self.Get()) menu->OnFirstPhotoWait();
  });
  // Both waits have the same length, yet this callback reads the capture status that the first one
  // writes, so it relies on running after it.
  Quarn::Tasklet::WaitForSeconds(kPhotoSeconds, [self] {
    if (MythicalCloseUpMenu* menu = self.Get()) menu->OnSecondPhotoWait();
  });
  Collection::PlaySound(takePhotoSfx);
}

void MythicalCloseUpMenu::ShowDetail(bool playUnlockInformationEffect) {
  const auto record = CurrentRecord();
  MythicalDetailViewDialogue* dialog = MythicalDetailViewDialogue::Instance();
  if (!record || !dialog) return;
  // Status and data are handed over before Show, so the dialog opens with the values of this
  // record.
  dialog->SetCaptureStatus(record->CaptureStatus());
  dialog->SetCurrentData(record->Data());
  dialog->Show(playUnlockInformationEffect);
}

// If the visit ended during the wait there is no record: nothing is captured and no dialog opens,
// but the lines at the end still release the input that HandleMythicalCapturing blocked.
void MythicalCloseUpMenu::OnFirstPhotoWait() {
  Collection::SetShown(flashFX, false);
  // Captured and saved at once; the backend has no mythical state, so the animals are mirrored.
  if (const auto record = CurrentRecord(); record && Collection::CaptureMythical(*record))
    if (Backend::BackendManager* hub = Backend::BackendManager::Instance())
      hub->User().SetAnimalUserData();
  ShowDetail(true);
  isCapturing = false;
  if (HUD* hud = Collection::Hud()) hud->SetAllInteractionsEnabled(true);
}

// Redraws what depends on the status: after a capture the normal icon replaces the dark one, the
// capture icon goes and the real name appears.
void MythicalCloseUpMenu::OnSecondPhotoWait() {
  Collection::SetShown(mythicalNotifier, false);
  UpdatePolaroidView();
  ShowName();
}

// When the visit ends the menu leaves by the back button's path, so the close action added by Show
// is the one that runs.
void MythicalCloseUpMenu::OnDeactivated() {
  if (HUD* hud = Collection::Hud()) hud->HandleBackButtonClickEvent(nullptr);
}

void MythicalCloseUpMenu::HandleNotifierChanged(const std::string&) {}

}  // namespace Orlin::UI
