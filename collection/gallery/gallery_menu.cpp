/*
 * Runs the gallery screen around its tab pages: while enabled it locks the camera, hides the HUD's
 * bottom bar and keeps the badges on the gallery buttons current. Notifier events are heard only
 * between OnCachedEnable and OnDisable, so enabling also recounts the badges. Tabs are switched by
 * turning on a toggle; GalleryTabPage listens to its toggle and shows or hides the page, so the
 * menu does not touch the pages' visibility itself.
 */
#include "collection/gallery/gallery_menu.h"

#include "collection/collection_ui.h"
#include "collection/gallery/animal_gallery.h"
#include "engine/core/scene_node.h"
#include "engine/core/transform.h"
#include "engine/ui/controls/button.h"
#include "hud/hud.h"
#include "progression/notifiers/notifier_manager.h"
#include "world/cameras/abstract_camera_controller.h"

ORLIN_CLASS(Orlin::UI::GalleryMenu, "Orlin.UI.GalleryMenu")
ORLIN_CLASS(Orlin::UI::GalleryTabPage, "Orlin.UI.GalleryTabPage")

namespace Orlin::UI {

namespace {
using CameraState = GameLogic::AbstractCameraController::CameraState;
// These texts must equal the class names passed to NotifierManager; the animal detail view
// releases "AnimalNotifier" by the same text.
constexpr const char* kItemNotifier = "ItemNotifier";
constexpr const char* kAnimalNotifier = "AnimalNotifier";
constexpr const char* kMythicalNotifier = "MythicalNotifier";

void SetCamera(CameraState state) {
  if (auto* camera = GameLogic::AbstractCameraController::Instance())
    camera->SetCurrentState(state);
}

bool AnyBadgeOf(const std::string& notifierClass) {
  return GameLogic::NotifierManager::Instance().HasNotifiersOfType(
      notifierClass, GameLogic::NotifierManager::AnimalType::None,
      GameLogic::NotifierManager::kAnyItemType);
}

// Depth first, the node itself included.
engine::Toggle* FirstToggle(engine::Transform* t) {
  if (!t) return nullptr;
  if (auto* toggle = t->Node()->GetComponent<engine::Toggle>()) return toggle;
  for (std::size_t i = 0; i < t->ChildCount(); ++i)
    if (engine::Toggle* found = FirstToggle(t->GetChild(i))) return found;
  return nullptr;
}
}  // namespace

void GalleryMenu::Reflect(engine::ClassBuilder<GalleryMenu>& b) {
  ORLIN_FIELDS(b, toggleTransform, animalGallery, habitatsButtonNotifier, animalsButtonNotifier,
               mythicalsButtonNotifier)
}

void GalleryMenu::OnCachedAwake() {
  // A repeated call must not jump back to the first tab after another has been chosen.
  if (isInitialized) return;
  if (engine::Toggle* first = FirstToggle(toggleTransform.Get())) first->SetIsOn(true);
  isInitialized = true;
}

void GalleryMenu::OnCachedEnable() {
  if (HUD* hud = Collection::Hud()) {
    hud->SetForFullScreen(false, true);
    hud->EnableBottomBar(false);
  }
  SetCamera(CameraState::Locked);
  // Cleared first so that enabling again cannot leave two subscriptions handling one event.
  subscriptions_.Clear();
  auto& notifiers = GameLogic::NotifierManager::Instance();
  subscriptions_.Add(
      notifiers.NotifierRegistered.Subscribe(this, &GalleryMenu::HandleNotifierRegistered));
  subscriptions_.Add(
      notifiers.NotifierReleased.Subscribe(this, &GalleryMenu::HandleNotifierReleased));
  // Changes made while the menu was disabled were not heard; the release handler recounts each
  // class and sets its badge either way.
  for (const char* notifierClass : {kItemNotifier, kAnimalNotifier, kMythicalNotifier})
    HandleNotifierReleased(notifierClass);
}

void GalleryMenu::OnDisable() {
  subscriptions_.Clear();
  SetCamera(CameraState::Free);
  if (HUD* hud = Collection::Hud()) hud->EnableBottomBar(true);
}

void GalleryMenu::SwitchOnTab(std::size_t index) {
  engine::Transform* tabs = toggleTransform.Get();
  // An index past the last tab, or a child without a Toggle, leaves the selection as it is.
  engine::Transform* child = tabs && index < tabs->ChildCount() ? tabs->GetChild(index) : nullptr;
  if (auto* toggle = child ? child->Node()->GetComponent<engine::Toggle>() : nullptr)
    toggle->SetIsOn(true);
}

void GalleryMenu::SetAnimalGalleryActive(const std::shared_ptr<GameLogic::AnimalRecord>& animal) {
  // The tab comes first, so that its page can be shown before the category is chosen on it.
  SwitchOnTab(kAnimalTab);
  if (animalGallery) animalGallery->SetCategoryActive(animal);
}

void GalleryMenu::SetMythicalGalleryActive() {
  SwitchOnTab(kMythicalTab);
}

engine::SceneNode* GalleryMenu::BadgeOf(const std::string& targetType) const {
  if (targetType == kItemNotifier) return habitatsButtonNotifier.Get();
  if (targetType == kAnimalNotifier) return animalsButtonNotifier.Get();
  if (targetType == kMythicalNotifier) return mythicalsButtonNotifier.Get();
  return nullptr;
}

void GalleryMenu::HandleNotifierRegistered(const std::string& targetType) {
  if (engine::SceneNode* badge = BadgeOf(targetType)) badge->SetActive(true);
}

void GalleryMenu::HandleNotifierReleased(const std::string& targetType) {
  // One release need not clear the badge: with two notifiers of a class and one released, the
  // other keeps it lit. A registration needs no count, since one is enough.
  if (engine::SceneNode* badge = BadgeOf(targetType)) badge->SetActive(AnyBadgeOf(targetType));
}

void GalleryTabPage::Reflect(engine::ClassBuilder<GalleryTabPage>& b) {
  ORLIN_FIELDS(b, toggle, page)
}

void GalleryTabPage::OnCachedAwake() {
  if (!toggle) return;
  changed_ = toggle->onValueChanged.Subscribe([this](bool) { Sync(); });
  // The event reports only changes, so the toggle's initial state has to be applied once by hand.
  Sync();
}

void GalleryTabPage::Sync() {
  if (toggle && page) page->SetActive(toggle->IsOn());
}

}  // namespace Orlin::UI
