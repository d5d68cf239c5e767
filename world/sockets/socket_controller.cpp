/*
 * Drives the looks, the taps and the camera of one socket by following its record. Initialize
 * binds the controller to a record; events then switch the looks, while a tap either pays the
 * item's store to the player or hands this controller to a menu through the menu's static pointer.
 * The looks share a few scene nodes, so the order in which ResetFX, ActivateItemFX and
 * ActivateFullFX run decides what stays visible. Some subscriptions are made on awake and the
 * others in Initialize, and OnDestroy undoes both.
 */
#include "world/sockets/socket_controller.h"

#include "backend/hub/backend_manager.h"
#include "engine/anim/animator.h"
#include "engine/core/scene_node.h"
#include "hud/hud_gate.h"
#include "progression/notifiers/world_notifier_manager.h"
#include "ui_framework/menus/menu_manager.h"
#include "world/audio/orlin_audio_manager.h"
#include "world/cameras/abstract_camera_controller.h"
#include "world/items/item_record.h"
#include "world/player/local_player.h"
#include "world/sockets/collection_menu_seams.h"
#include "world/trees/socket_record.h"
#include "world/trees/tree_manager.h"
#include "world/zen/zen_mode_manager.h"

ORLIN_DEFINE_TYPE(Orlin::GameLogic::SocketController,
                  Orlin::GameLogic::AbstractClickableSceneBehaviour,
                  "Orlin.GameLogic.Sockets.SocketController")

namespace Orlin::GameLogic {

namespace {
using CameraState = AbstractCameraController::CameraState;

// Compared with store divided by capacity, so it is a fraction and not an amount. Without loaded
// setup data it is 0, and a tap then harvests from an item with capacity whatever its store holds.
float HarvestThreshold() {
  auto* hub = Backend::BackendManager::Instance();
  if (!hub || !hub->GameData().Config() || !hub->GameData().Config()->SetupData) return 0;
  return hub->GameData().Config()->SetupData->TapToHarvestThreshold;
}

bool IsCurrentMenu(const char* name) {
  auto* menus = Quarn::MenuManager::Instance();
  Quarn::Menu* current = menus ? menus->CurrentMenu() : nullptr;
  return current && current->Name() == name;
}

int SocketId(const SocketController* controller) {
  if (!controller || !controller->GetSocketRecord() || !controller->GetSocketRecord()->Settings())
    return -1;
  return controller->GetSocketRecord()->Settings()->ID;
}
}  // namespace

void SocketController::Reflect(engine::ClassBuilder<SocketController>& b) {
  ORLIN_PRIVATE_FIELDS(b, cameraTransform, constraintBase, constraintPlaced, placedAnimator,
                       ecoProgressBarContainer, fillMask, tabHere, activeConsumableVfx,
                       itemTransform, ecoUICollectVfx, ecoCollectVfx, ecoFullVfx, collectSocketSfx)
}

void SocketController::SetNodeActive(const engine::Ref<engine::SceneNode>& node, bool active) {
  if (node) node->SetActive(active);
}

// The awake flag records that these subscriptions exist, so that OnDestroy removes them only when
// they were made.
void SocketController::OnCachedAwake() {
  awake = true;
  clickAllowed = true;
  ActivateConsumableFX(false);
  TreeManager::Instance().OnEcoPointsChanged.Add(this, &SocketController::HandleEcoUpdate);
  SocketRecord::OnCurrentItemRemoved.Add(this, &SocketController::HandleItemRemoved);
  ZenModeManager::Instance().OnZenModeToggled.Add(this,
                                                  &SocketController::HandleZenModeToggledEvent);
}

// Detach runs whatever the awake flag says, because Initialize makes its subscriptions without
// looking at it. The menus hold plain pointers to the controller, which would dangle if they were
// not cleared here.
void SocketController::OnDestroy() {
  Detach();
  if (ItemPlacementMenu::CurrentSocketController == this)
    ItemPlacementMenu::CurrentSocketController = nullptr;
  if (CloseUpMenu::CurrentSocketController == this) CloseUpMenu::CurrentSocketController = nullptr;
  if (!awake) return;
  awake = false;
  if (TreeManager::Exists())
    TreeManager::Instance().OnEcoPointsChanged.Remove(this, &SocketController::HandleEcoUpdate);
  SocketRecord::OnCurrentItemRemoved.Remove(this, &SocketController::HandleItemRemoved);
  if (ZenModeManager::Exists())
    ZenModeManager::Instance().OnZenModeToggled.Remove(
        this, &SocketController::HandleZenModeToggledEvent);
}

// The consumable callbacks are lambdas and can only be removed by the handles kept from Add; the
// others are found by object and method. The record is released last because its events are still
// needed for the removals.
void SocketController::Detach() {
  if (!socketRecord) return;
  socketRecord->OnBoosterAutoCollect.Remove(this, &SocketController::HandleAutoCollect);
  socketRecord->OnConsumableActivated.Remove(consumableOnHandle);
  socketRecord->OnConsumableExpired.Remove(consumableOffHandle);
  ItemRecord::OnUpgrade.Remove(this, &SocketController::HandleItemUpgradeEvent);
  socketRecord.reset();
}

// Detaching first keeps a second call from subscribing twice or listening to the old record; a
// null record leaves the controller unbound. The handlers are in place before
// LoadActiveConsumable, so an activation raised there would reach the effect. The bar starts at 0
// even for an item with a store and is corrected by the next HandleEcoUpdate for this socket.
void SocketController::Initialize(std::shared_ptr<SocketRecord> record) {
  Detach();
  socketRecord = std::move(record);
  if (!socketRecord) return;
  socketRecord->OnBoosterAutoCollect.Add(this, &SocketController::HandleAutoCollect);
  consumableOnHandle =
      socketRecord->OnConsumableActivated.Add([this] { ActivateConsumableFX(true); });
  consumableOffHandle =
      socketRecord->OnConsumableExpired.Add([this] { ActivateConsumableFX(false); });
  ItemRecord::OnUpgrade.Add(this, &SocketController::HandleItemUpgradeEvent);
  const glm::vec3 at = cachedTransform()->Position();
  if (const auto& item = socketRecord->CurrentItem()) {
    ActivateItemFX();
    item->LoadActiveConsumable();
    // The tutorial's first habitat points the player to itself.
    if (item->Settings() && item->Settings()->Sort == GameData::ItemEnum::ItemSort::Dandelion)
      WorldNotifierManager::Instance().RegisterNewWorldNotifier(UI::WorldNotifierType::Item, at,
                                                                item->Guid());
  } else {
    WorldNotifierManager::Instance().RegisterNewWorldNotifier(UI::WorldNotifierType::Socket, at,
                                                              socketRecord->Guid());
    ResetFX(false);
  }
  UpdateFillAmount(0);
}

engine::Transform* SocketController::ItemTransform() {
  return itemTransform ? itemTransform.Get() : cachedTransform();
}

// Reached only after the double click wait has passed without a second click, so the state is read
// then and not at the tap. With a mark of 0.5 and a capacity of 100, a store of 50 is harvested,
// while 49 opens the close-up menu. An empty socket leads to the placement menu.
void SocketController::HandleClickEvent(const engine::PointerEventData&) {
  if (!clickAllowed) return;
  if (auto* camera = AbstractCameraController::Instance()) {
    const CameraState state = camera->CurrentState();
    if (state == CameraState::Targeted || state == CameraState::LookAtBaseMove) return;
  }
  if (!HudGate::Instance().AllInteractionsEnabled()) return;
  const std::shared_ptr<ItemRecord> item = socketRecord ? socketRecord->CurrentItem() : nullptr;
  if (item) {
    const double capacity = item->CurrentBoostedCapacity();
    // An item without capacity has nothing to harvest.
    if (capacity > 0 && item->CurrentEcoPoints() / capacity >= HarvestThreshold()) {
      Harvest();
      return;
    }
  }
  MoveCamera(true);
  const char* menu = nullptr;
  if (item) {
    // Set before ActivateMenu so that the menu already finds its socket while it opens.
    CloseUpMenu::CurrentSocketController = this;
    menu = CloseUpMenu::kMenuName;
  } else {
    ItemPlacementMenu::CurrentSocketController = this;
    menu = ItemPlacementMenu::kMenuName;
  }
  if (auto* menus = Quarn::MenuManager::Instance())
    menus->ActivateMenu(menu, nullptr, Quarn::MenuDeactivationType::Deactivate);
}

// Expects a bound record that holds an item, which HandleClickEvent has checked. The amount is
// read before the reset, since it is needed for both the balance and the number shown.
void SocketController::Harvest() {
  const auto& item = socketRecord->CurrentItem();
  const double amount = item->CurrentEcoPoints();
  LocalPlayer::Instance().AddEcoPoints(amount);
  HudGate::Instance().SpawnEcoPoint(cachedTransform(), amount);
  item->ResetCollectedEcoPoints();
  OnCollectFX();
  // OnCollectFX ends in the empty look, so the placed look has to be switched on again after it.
  ActivateItemFX();
  PlayCollectSfx();
  if (auto* menus = Quarn::MenuManager::Instance(); menus && ecoUICollectVfx) {
    auto* camera = AbstractCameraController::Instance();
    const glm::vec3 at = ecoProgressBarContainer
                             ? ecoProgressBarContainer->GetTransform()->Position()
                             : cachedTransform()->Position();
    menus->PlayUiVfx(ecoUICollectVfx.Get(), at, camera ? camera->Camera() : nullptr);
  }
}

// Plays the looks of a harvest without touching the balance or the store.
void SocketController::HandleAutoCollect() {
  OnCollectFX();
  ActivateItemFX();
  PlayCollectSfx();
  // Raised before the store is paid out: the number shows the full store.
  if (const auto& item = socketRecord ? socketRecord->CurrentItem() : nullptr)
    HudGate::Instance().SpawnEcoPoint(cachedTransform(), item->CurrentEcoPoints());
}

void SocketController::HandleZenModeToggledEvent(bool active) {
  bool shown = !active;
  // The close-up's own socket keeps its bar hidden under the close-up.
  if (shown && IsCurrentMenu(CloseUpMenu::kMenuName) && CloseUpMenu::CurrentSocketController &&
      SocketId(CloseUpMenu::CurrentSocketController) == SocketId(this))
    shown = false;
  SetEcoProgressBarActive(shown);
}

void SocketController::PlayCollectSfx() {
  if (auto* audio = Audio::OrlinAudioManager::Instance()) audio->PlaySoundEffect(collectSocketSfx);
}

// The event is raised for changes in other sockets too, so foreign ones are dropped here. A store
// of 50 with a capacity of 100 fills the bar to 0.5; at 100 it reaches 1 and the full look
// replaces the placed one. Zero capacity gives 0 instead of a division by zero.
void SocketController::HandleEcoUpdate(SocketRecord* socket) {
  if (!socketRecord || socket != socketRecord.get()) return;
  const auto& item = socketRecord->CurrentItem();
  if (!item) return;
  const double capacity = item->CurrentBoostedCapacity();
  UpdateFillAmount(capacity > 0 ? static_cast<float>(item->CurrentEcoPoints() / capacity) : 0);
  if (item->CurrentEcoPoints() >= capacity)
    ActivateFullFX();
  else
    ActivateItemFX();
}

void SocketController::HandleItemRemoved(SocketRecord* socket) {
  if (!socketRecord || socket != socketRecord.get()) return;
  // These anchors belong to the visit that ended with the item; once they are cleared, MoveCamera
  // falls back to the socket's own anchor.
  animalCameraTransform = nullptr;
  zenModeCameraTransform = nullptr;
  WorldNotifierManager::Instance().RegisterNewWorldNotifier(
      UI::WorldNotifierType::Socket, cachedTransform()->Position(), socketRecord->Guid());
  ResetFX(false);
  UpdateFillAmount(0);
}

// The event is static and reports upgrades of other items as well, so the sorts are compared.
// ResetFX(true) leaves both the empty and the placed node off until a later call shows one of
// them.
void SocketController::HandleItemUpgradeEvent(ItemRecord* item) {
  if (!item || !socketRecord || !socketRecord->CurrentItem() || !item->Settings()) return;
  const auto& own = socketRecord->CurrentItem()->Settings();
  if (own && own->Sort == item->Settings()->Sort) ResetFX(true);
}

void SocketController::ActivateItemFX() {
  SetNodeActive(constraintBase, false);
  SetNodeActive(constraintPlaced, true);
}

// The placed node goes off in either case; the flag only decides whether the empty one takes its
// place. False therefore gives the empty look, true gives neither.
void SocketController::ResetFX(bool hidePlacedLook) {
  SetNodeActive(constraintBase, !hidePlacedLook);
  SetNodeActive(constraintPlaced, false);
  SetNodeActive(ecoFullVfx, false);
  if (placedAnimator) placedAnimator->SetTrigger("FullSocket");
}

void SocketController::OnCollectFX() {
  ResetFX(false);
  if (placedAnimator) {
    placedAnimator->SetTrigger("Collect");
    // ResetFX has just set this trigger; left pending, it would compete with the collect
    // animation.
    placedAnimator->ResetTrigger("FullSocket");
  }
  SetNodeActive(ecoFullVfx, false);
  if (ecoCollectVfx) {
    // Switched off and on so that an effect still active from an earlier harvest starts again.
    ecoCollectVfx->SetActive(false);
    ecoCollectVfx->SetActive(true);
  }
  UpdateFillAmount(0);
}

void SocketController::ActivateFullFX() {
  SetNodeActive(constraintBase, false);
  SetNodeActive(constraintPlaced, true);
  SetNodeActive(ecoFullVfx, true);
  if (placedAnimator) placedAnimator->SetTrigger("FullSocket");
}

// The value is kept even without a mask, so FillAmount still answers. It is applied unclamped and
// only to x, leaving the mask's height and depth alone.
void SocketController::UpdateFillAmount(float value) {
  fillAmount = value;
  if (fillMask) {
    glm::vec3 scale = fillMask->LocalScale();
    scale.x = value;
    fillMask->SetLocalScale(scale);
  }
}

void SocketController::SetEcoProgressBarActive(bool active) {
  SetNodeActive(ecoProgressBarContainer, active);
}

void SocketController::ActivateConsumableFX(bool active) {
  SetNodeActive(activeConsumableVfx, active);
}

void SocketController::ActivatePromt(bool active) {
  SetNodeActive(tabHere, active);
}

// The anchor is stored even when the camera stays, so that a later tap can use it.
void SocketController::UpdateAnimalCameraTransform(engine::Transform* transform) {
  animalCameraTransform = transform;
  if (ShouldCameraMove()) MoveCamera(false);
}

// A visitor's anchor is preferred, but only while the socket holds an item; otherwise the socket's
// own anchor is used. With neither set the camera keeps its target.
void SocketController::MoveCamera(bool moveInstantly) {
  auto* camera = AbstractCameraController::Instance();
  if (!camera) return;
  engine::Transform* target = animalCameraTransform && socketRecord && socketRecord->CurrentItem()
                                  ? animalCameraTransform.Get()
                                  : cameraTransform.Get();
  if (target) camera->SetTarget(target, moveInstantly);
}

bool SocketController::IsItemPlacementMenuActive() const {
  return IsCurrentMenu(ItemPlacementMenu::kMenuName);
}

bool SocketController::IsCloseUpMenuActive() const {
  return IsCurrentMenu(CloseUpMenu::kMenuName);
}

// Sockets are compared by id and not by pointer, so another controller object showing the same
// socket also matches. The placement menu decides first; a menu that is current but has no
// controller set does not count.
bool SocketController::ShouldCameraMove() const {
  if (IsItemPlacementMenuActive() && ItemPlacementMenu::CurrentSocketController)
    return SocketId(ItemPlacementMenu::CurrentSocketController) == SocketId(this);
  if (IsCloseUpMenuActive() && CloseUpMenu::CurrentSocketController)
    return SocketId(CloseUpMenu::CurrentSocketController) == SocketId(this);
  return false;
}

}  // namespace Orlin::GameLogic
