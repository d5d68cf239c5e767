/*
 * Holds the item and animal panels of the close-up and hands both the socket that is currently
 * selected. Opening adapts the HUD and hides the socket's own progress bar; Close puts these back
 * and returns the camera. A photo started in the animal panel arrives here as an event, which
 * locks input for a second, records the capture and opens the detail dialog. Visitor and notifier
 * changes while the menu is enabled recompute the mark on the animal toggle.
 */
#include "collection/closeup/close_up_menu.h"

#include "backend/gamedata/game_data_names.h"

#include "collection/closeup/animal_close_up_menu.h"
#include "collection/closeup/item_close_up_menu.h"
#include "collection/collection_ui.h"
#include "collection/detail/creature_detail_dialogs.h"
#include "engine/core/scene_node.h"
#include "engine/physics/rigid_body.h"
#include "foundation/jobs/tasklet.h"
#include "hud/hud.h"
#include "progression/progression_seams.h"
#include "ui_framework/widgets/widget_event_listener.h"
#include "world/animals/animal_manager.h"
#include "world/animals/animal_record.h"
#include "world/items/item_record.h"
#include "world/sockets/collection_menu_seams.h"
#include "world/sockets/socket_controller.h"
#include "world/trees/socket_record.h"

ORLIN_CLASS(Orlin::UI::CloseUpMenu, "Orlin.UI.CloseUpMenu")
ORLIN_CLASS(Orlin::UI::AnimalIndexMenu, "Orlin.UI.AnimalIndexMenu")

namespace Orlin::UI {

using CameraState = GameLogic::AbstractCameraController::CameraState;

void CloseUpMenu::Reflect(engine::ClassBuilder<CloseUpMenu>& b) {
  ORLIN_FIELDS(b, itemContainer, animalContainer, menuBackground, animalToggleNotifier)
  b.Method<&CloseUpMenu::SetItemViewActive>("SetItemViewActive")
      .Method<&CloseUpMenu::SetAnimalViewActive>("SetAnimalViewActive");
}

void AnimalIndexMenu::Reflect(engine::ClassBuilder<AnimalIndexMenu>&) {}

// The selected socket is kept in the GameLogic class of the same name. This class holds no copy,
// so the two cannot drift apart.
GameLogic::SocketController* CloseUpMenu::CurrentSocketController() {
  return GameLogic::CloseUpMenu::CurrentSocketController;
}

void CloseUpMenu::SetCurrentSocketController(GameLogic::SocketController* controller) {
  GameLogic::CloseUpMenu::CurrentSocketController = controller;
}

// The photo handler is added once here and is not part of the enable and disable pairing below.
void CloseUpMenu::OnCachedAwake() {
  AnimalCloseUpMenu::OnCameraButtonClicked.Add(this, &CloseUpMenu::OnCameraButtonClickedHandler);
  if (menuBackground) {
    Quarn::WidgetEventListener::Get(menuBackground.Get())
        ->onPointerClick.Add(this, &CloseUpMenu::HandleMenuBackgroundClickedEvent);
  }
}

void CloseUpMenu::OnCachedEnable() {
  returningCameraState = CameraState::Free;
  // The panels get the socket first, so they show the current selection each time the menu is
  // enabled.
  UpdateOwnContainers();
  if (HUD* hud = Collection::Hud()) hud->SetForHalfScreen(false, true);
  if (GameLogic::SocketController* socket = CurrentSocketController())
    socket->SetEcoProgressBarActive(false);
  if (!subscribed) {
    subscribed = true;
    GameLogic::ItemRecord::OnAnimalAddedToItem.Add(this, &CloseUpMenu::HandleAnimalChangedEvent);
    auto& notifiers = GameLogic::NotifierManager::Instance();
    notifiers.NotifierRegistered.Add(this, &CloseUpMenu::HandleNotifierChanged);
    notifiers.NotifierReleased.Add(this, &CloseUpMenu::HandleNotifierChanged);
  }
  // Notifier changes made while the menu was disabled were not heard, so the mark is worked out
  // once by hand. The handler does not read its argument.
  HandleNotifierChanged(std::string());
}

void CloseUpMenu::OnDisable() {
  if (!subscribed) return;
  subscribed = false;
  GameLogic::ItemRecord::OnAnimalAddedToItem.Remove(this, &CloseUpMenu::HandleAnimalChangedEvent);
  if (GameLogic::NotifierManager::Exists()) {
    auto& notifiers = GameLogic::NotifierManager::Instance();
    notifiers.NotifierRegistered.Remove(this, &CloseUpMenu::HandleNotifierChanged);
    notifiers.NotifierReleased.Remove(this, &CloseUpMenu::HandleNotifierChanged);
  }
}

void CloseUpMenu::Show(bool skipTransitions) {
  AbstractMenuSingleton<CloseUpMenu>::Show(skipTransitions);
  if (HUD* hud = Collection::Hud()) {
    hud->SetForHalfScreen(false, true);
    hud->AddCustomCloseButtonAction([this] { Close(); });
  }
}

// Each part is optional, so a missing socket still lets the camera, the menu and the HUD return to
// normal. The socket's collider is switched on again here so it can be hit once more.
void CloseUpMenu::Close() {
  if (GameLogic::SocketController* socket = CurrentSocketController()) {
    if (auto* collider = socket->Node()->GetComponent<engine::Collider>())
      collider->SetEnabled(true);
    socket->SetEcoProgressBarActive(true);
  }
  if (auto* camera = GameLogic::AbstractCameraController::Instance())
    camera->ReturnToPreviousPosition(returningCameraState, true);
  if (Quarn::MenuManager* menus = Quarn::MenuManager::Instance())
    menus->DeactivateMenu(menus->CurrentMenu());
  if (HUD* hud = Collection::Hud()) hud->SetToDefault();
}

// Lets code without a menu at hand refresh both panels. Nothing happens while no instance exists.
void CloseUpMenu::UpdateContainers() {
  if (CloseUpMenu* menu = Instance()) menu->UpdateOwnContainers();
}

// The hidden panel gets the socket as well, so switching views needs no further setup.
void CloseUpMenu::UpdateOwnContainers() {
  if (itemContainer) itemContainer->Activate(CurrentSocketController());
  if (animalContainer) animalContainer->Activate(CurrentSocketController());
}

// The other panel is switched off first, so the two are not active together during the switch.
// Turning the animal panel off also ends a count-up that is still running there.
void CloseUpMenu::SetItemViewActive() {
  if (animalContainer) animalContainer->Node()->SetActive(false);
  if (itemContainer) itemContainer->Node()->SetActive(true);
}

void CloseUpMenu::SetAnimalViewActive() {
  if (itemContainer) itemContainer->Node()->SetActive(false);
  if (animalContainer) animalContainer->Node()->SetActive(true);
}

// Input, HUD interactions and the background click are locked at once and released by the delayed
// step. The animal to capture is looked up by species in the animal manager, while the dialog
// shows the socket's visitor.
void CloseUpMenu::OnCameraButtonClickedHandler(engine::SceneNode* go,
                                               GameLogic::AnimalRecord* animal) {
  isCapturing = true;
  Collection::SetInputBlocked(true);
  HUD* hud = Collection::Hud();
  if (hud) hud->SetAllInteractionsEnabled(false);
  GameLogic::SocketController* socket = CurrentSocketController();
  const auto& record = socket ? socket->GetSocketRecord() : nullptr;
  const auto& item = record ? record->CurrentItem() : nullptr;
  std::shared_ptr<GameLogic::AnimalRecord> shown = item ? item->CurrentAnimal() : nullptr;
  std::shared_ptr<GameLogic::AnimalRecord> photographed =
      animal && animal->Settings() ? GameLogic::AnimalManager::Instance().GetRecordForAnimalSpecies(
                                         animal->Settings()->Species)
                                   : nullptr;
  engine::Ref<CloseUpMenu> self(this);
  engine::Ref<engine::SceneNode> flash(go);
  // The records are captured as shared pointers, so they outlive a visitor that leaves during the
  // wait. The menu and the flash node are held as references that may have become empty.
  Quarn::Tasklet::WaitForSeconds(1.0, [self, flash, shown, photographed] {
    Collection::SetShown(flash, false);
    // Capturing comes before the status is read for the dialog, so the dialog can be given the new
    // state.
    if (photographed) Collection::CaptureAnimal(*photographed);
    AnimalDetailDialogue* dialog = AnimalDetailDialogue::Instance();
    bool effect = false;
    if (dialog && shown && shown->Settings()) {
      dialog->SetCaptureStatus(shown->CaptureStatus());
      dialog->SetCurrentData(shown->Settings());
      dialog->Show(true);
      effect = dialog->IsPlayingUnlockEffect();
    }
    // Without a dialog to play the effect nothing would free input.
    if (!effect) Collection::SetInputBlocked(false);
    // Just the flag needs the menu to exist. The HUD is released even if the menu was destroyed
    // during the wait, as it would otherwise stay locked.
    if (CloseUpMenu* menu = self.Get()) menu->isCapturing = false;
    if (HUD* h = Collection::Hud()) h->SetAllInteractionsEnabled(true);
  });
}

// A click on the background counts as going back, which must not happen in the middle of a photo.
void CloseUpMenu::HandleMenuBackgroundClickedEvent(engine::SceneNode* node) {
  if (isCapturing) return;
  if (HUD* hud = Collection::Hud()) hud->HandleBackButtonClickEvent(node);
}

void CloseUpMenu::HandleAnimalChangedEvent(GameLogic::SocketRecord*) {
  HandleNotifierChanged(std::string());
}

// Works out the mark from the present visitor whatever notifier changed, so the name passed in is
// not needed. The lookup uses both the animal's type and the name of its species.
void CloseUpMenu::HandleNotifierChanged(const std::string&) {
  GameLogic::SocketController* socket = CurrentSocketController();
  const auto& record = socket ? socket->GetSocketRecord() : nullptr;
  const auto& item = record ? record->CurrentItem() : nullptr;
  const auto& animal = item ? item->CurrentAnimal() : nullptr;
  if (!animal || !animal->Settings() || !animalToggleNotifier) return;
  const auto& data = *animal->Settings();
  animalToggleNotifier->SetActive(GameLogic::NotifierManager::Instance().HasSpecificAnimalNotfier(
      data.Type, GameData::NameOf(data.Species)));
}

}  // namespace Orlin::UI
