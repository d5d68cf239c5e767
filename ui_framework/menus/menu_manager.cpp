/*
 * Switches between named menus, one of them current, and looks after the modal dialogs, the input
 * blocker and UI effects. On awake the menus below the node are indexed by name and switched off;
 * on start the first one is activated. ActivateMenu deals with the old menu, ActivateInternal
 * makes the new one current, and CompleteActivation runs the callback, starts the music and takes
 * the next queued request. Requests made while the current menu is pending wait in
 * activationQueue. The Immediately variants use neither the queue nor the switch event.
 */
#include "ui_framework/menus/menu_manager.h"

#include <memory>

#include "engine/core/application.h"
#include "engine/core/log.h"
#include "engine/core/message.h"
#include "engine/core/scene_node.h"
#include "engine/particles/particle_system.h"
#include "engine/ui/canvas.h"
#include "foundation/events/event_system.h"
#include "foundation/events/menu_switch_event.h"
#include "foundation/extensions/canvas_extensions.h"
#include "foundation/jobs/tasklet.h"
#include "foundation/pools/scene_node_pool.h"
#include "platform/localization/localizer.h"
#include "ui_framework/core/ui_audio.h"
#include "ui_framework/effects/effect_manager.h"

namespace Quarn {

void MenuManager::OnAwake() {
  // The handler captures this object, so the subscription is kept and dropped again in OnShutdown.
  localize_ = Localizer::OnLocalize.Subscribe([this] {
    Node()->BroadcastMessage("OnLocalize", engine::SendMessageOptions::DontRequireReceiver);
  });
  // Waking every dialog once lets its singleton register while the dialog stays hidden.
  for (const auto& ref : modalDialogs) {
    if (engine::SceneNode* node = ref.Get()) {
      node->SetActive(true);
      node->SetActive(false);
    }
  }
  menus_.clear();
  std::vector<Quarn::Menu*> found;
  // Inactive menus are included, as a menu may be saved switched off.
  Node()->GetComponentsInChildren(found, true);
  for (Quarn::Menu* menu : found) {
    const std::string name = menu->Name();
    // Names are the lookup keys, so the first menu found with a name keeps it and later ones are
    // reported and left out.
    if (menus_.contains(name)) {
      engine::Debug::LogError("MenuManager already contains a menu with the name " + name, menu);
      continue;
    }
    // Only the node is switched off; the menu's state is already Deactivated by default, so no
    // event is due.
    menu->Node()->SetActive(false);
    menus_.emplace(name, engine::Ref<Quarn::Menu>(menu));
  }
}

void MenuManager::OnShutdown() {
  localize_.Reset();
}

void MenuManager::OnStart() {
  // An editor may start elsewhere to try one screen; a device always starts with `startMenu`.
  const bool fromEditor =
      engine::Application::IsEditor() && useEditorStartMenu && !editorStartMenu.empty();
  // There is no current menu yet, so the deactivation type has no effect here. An unknown name
  // gives null, which activates nothing.
  ActivateMenu(GetMenu(fromEditor ? editorStartMenu : startMenu), nullptr,
               MenuDeactivationType::Deactivate);
}

Quarn::Menu* MenuManager::GetMenu(const std::string& name) const {
  auto it = menus_.find(name);
  return it == menus_.end() ? nullptr : it->second.Get();
}

void MenuManager::RemoveMenu(Quarn::Menu* menu) {
  // Searches by pointer instead of by name, so a menu that was never indexed cannot remove another
  // one with the same name.
  for (auto it = menus_.begin(); it != menus_.end(); ++it) {
    if (it->second.Get() == menu) {
      menus_.erase(it);
      return;
    }
  }
}

void MenuManager::ActivateMenu(const std::string& name, Action onCompleted,
                               MenuDeactivationType deactivateCurrent) {
  Quarn::Menu* menu = GetMenu(name);
  // Only warns: the null menu is passed on, so the callback still runs.
  if (!menu) engine::Debug::LogWarning("MenuManager has no menu named " + name, this);
  ActivateMenu(menu, std::move(onCompleted), deactivateCurrent);
}

void MenuManager::ActivateMenu(Quarn::Menu* menu, Action onCompleted,
                               MenuDeactivationType deactivateCurrent) {
  // A request for no menu changes nothing: tweening the current menu out with nothing to
  // follow would leave it current and unreachable.
  if (!menu) {
    if (onCompleted) onCompleted();
    return;
  }
  isPendingTransition_ = true;
  Quarn::Menu* current = currentMenu_.Get();
  if (current) {
    // Already current: the callback runs, but no event is sent and the music is not touched.
    if (menu == current) {
      if (onCompleted) onCompleted();
      isPendingTransition_ = false;
      return;
    }
    // While A is tweening in, a request for B is stored with its callback and deactivation type,
    // and CompleteActivation for A picks it up.
    if (current->IsPending()) {
      activationQueue.push_back(
          {engine::Ref<Quarn::Menu>(menu), std::move(onCompleted), deactivateCurrent});
      return;
    }
  }
  // Sent before either menu changes, so listeners still see the old one in place. PreviousMenu is
  // empty on the first switch.
  EventSystemExtensions::SendEvent<MenuSwitchEvent>(
      EventSystem::Instance(), [&](MenuSwitchEvent& e) {
        e.Menu = engine::Ref<Quarn::Menu>(menu);
        e.PreviousMenu = engine::Ref<Quarn::Menu>(current);
      });
  if (current) {
    switch (deactivateCurrent) {
      case MenuDeactivationType::Hide:
        // The hidden menu keeps its Active state. When it is asked for again, ActivateInternal
        // therefore shows it at once without a tween.
        current->Hide();
        break;
      case MenuDeactivationType::Deactivate: {
        // The next menu may be destroyed while the old one tweens out, so the callback holds a
        // reference it can test instead of a bare pointer. If the menu is gone, only the caller's
        // callback runs.
        engine::Ref<Quarn::Menu> next(menu);
        current->Deactivate([this, next, onCompleted = std::move(onCompleted)]() mutable {
          if (next)
            ActivateInternal(next.Get(), std::move(onCompleted));
          else if (onCompleted)
            onCompleted();
        });
        // The callback above goes on with the switch. With waitTweenOut off it has already run by
        // now, and the two menus overlap while the old one fades.
        return;
      }
      default:
        break;
    }
  }
  ActivateInternal(menu, std::move(onCompleted));
}

void MenuManager::ActivateInternal(Quarn::Menu* menu, Action onCompleted) {
  onActivateMenu.Invoke(menu);
  // Set before Activate, so that a request arriving during the tween finds this menu pending and
  // is queued.
  currentMenu_ = menu;
  // Reached by a menu that was hidden or left shown with its state unchanged. Activate would only
  // report completion for an active menu and would not switch its node back on.
  if (menu->IsActiveOrPending()) {
    menu->Show(true);
    CompleteActivation(menu, onCompleted);
  } else {
    engine::Ref<Quarn::Menu> ref(menu);
    menu->Activate([this, ref, onCompleted = std::move(onCompleted)] {
      if (ref) CompleteActivation(ref.Get(), onCompleted);
    });
  }
  isPendingTransition_ = false;
}

void MenuManager::CompleteActivation(Quarn::Menu* menu, const Action& onCompleted) {
  // The caller's callback comes first, then the music, and the queue last, because the next
  // request may replace this menu straight away.
  if (onCompleted) onCompleted();
  PlayMusic(menu);
  if (activationQueue.empty()) return;
  if (!menu->IsPending()) {
    RunNextQueued();
    return;
  }
  // A menu that does not wait for its in-transitions completes while still pending; the next
  // request runs once it is active (taking it now would only queue it again).
  auto handle = std::make_shared<engine::EventHandle>();
  // The handler needs its own handle to remove itself, but Add returns it only after the handler
  // is built. The shared pointer lets both see the value once it is stored.
  engine::Ref<Quarn::Menu> ref(menu);
  *handle = menu->OnActivationCompleted.Add([this, ref, handle](IWindow*) {
    // Removed before the queue runs, so a later activation of the same menu does not take a
    // request a second time.
    if (ref) ref->OnActivationCompleted.Remove(*handle);
    RunNextQueued();
  });
}

void MenuManager::RunNextQueued() {
  if (activationQueue.empty()) return;
  // Taken out of the queue before it runs, because ActivateMenu can complete at once and come back
  // here, or push a new entry.
  MenuActivationDelegate next = std::move(activationQueue.front());
  activationQueue.pop_front();
  ActivateMenu(next.Menu.Get(), std::move(next.OnCompleted), next.DeactivateCurrent);
}

void MenuManager::PlayMusic(Quarn::Menu* menu) {
  // A menu without music leaves the current track playing.
  if (!menu || menu->music.empty()) return;
  // Both are compared: if something else has changed the track since, the remembered name alone
  // would wrongly keep this menu silent.
  if (currentMusic_ == menu->music && UiAudio::CurrentMusic() == menu->music) return;
  UiAudio::CrossFadeMusic(menu->music);
  currentMusic_ = menu->music;
}

bool MenuManager::DeactivateMenu(const std::string& name, Action onCompleted) {
  return DeactivateMenu(GetMenu(name), std::move(onCompleted));
}

bool MenuManager::DeactivateMenu(Quarn::Menu* menu, Action onCompleted) {
  isPendingTransition_ = true;
  // Nothing to do is reported as false, yet the callback still runs, so a caller waiting for it is
  // not left hanging.
  if (!menu || menu->IsDeactivatedOrPending()) {
    if (onCompleted) onCompleted();
    isPendingTransition_ = false;
    return false;
  }
  onDeactivateMenu.Invoke(menu);
  menu->Deactivate([this, onCompleted = std::move(onCompleted)] {
    if (onCompleted) onCompleted();
    isPendingTransition_ = false;
  });
  // Cleared without waiting for the tween, so a switch made meanwhile has no previous menu. The
  // comparison protects a menu that the callback has just made current.
  if (currentMenu_.Get() == menu) currentMenu_.Reset();
  return true;
}

bool MenuManager::ActivateMenuImmediately(const std::string& name) {
  return ActivateMenuImmediately(GetMenu(name));
}

// Does not deactivate the menu that was current; it stays as it is, and the caller has to deal
// with it.
bool MenuManager::ActivateMenuImmediately(Quarn::Menu* menu) {
  if (!menu || menu->IsActiveOrPending()) return false;
  onActivateMenu.Invoke(menu);
  menu->ActivateImmediately();
  currentMenu_ = menu;
  PlayMusic(menu);
  return true;
}

bool MenuManager::DeactivateMenuImmediately(const std::string& name) {
  return DeactivateMenuImmediately(GetMenu(name));
}

// A menu already tweening out is refused too and finishes its tween.
bool MenuManager::DeactivateMenuImmediately(Quarn::Menu* menu) {
  if (!menu || menu->IsDeactivatedOrPending()) return false;
  onDeactivateMenu.Invoke(menu);
  menu->DeactivateImmediately();
  if (currentMenu_.Get() == menu) currentMenu_.Reset();
  return true;
}

// Calls fn for each dialog until it returns true, and tells whether that happened. Empty
// references are skipped, and nodes without a dialog are reported and skipped.
template <class Fn>
bool MenuManager::ForEachDialog(Fn&& fn) {
  for (const auto& ref : modalDialogs) {
    engine::SceneNode* node = ref.Get();
    if (!node) continue;
    auto* dialog = node->GetComponent<IModalDialog>();
    if (!dialog) {
      engine::Debug::LogWarning(node->Name() + " - is not of type IModalDialog!", node);
      continue;
    }
    if (fn(dialog)) return true;
  }
  return false;
}

bool MenuManager::IsAnyDialogActive() {
  return ForEachDialog([](IModalDialog* d) { return d->IsActive(); });
}

bool MenuManager::IsAnyBlockingDialogActive() {
  // An active dialog blocks only if it also handles the back button.
  return ForEachDialog([](IModalDialog* d) { return d->IsActive() && d->UseBackButton(); });
}

void MenuManager::CloseAllDialogs() {
  ForEachDialog([](IModalDialog* d) {
    if (d->IsActive()) d->HideImmediately();
    // Returning false keeps the walk going, so every active dialog is closed and not just the
    // first.
    return false;
  });
}

IModalDialog* MenuManager::FindFirstModalDialog(
    const std::function<bool(IModalDialog*)>& predicate) {
  for (const auto& ref : modalDialogs) {
    engine::SceneNode* node = ref.Get();
    IModalDialog* dialog = node ? node->GetComponent<IModalDialog>() : nullptr;
    // The predicate is also called with null for an empty entry or a node without a dialog, so it
    // must accept null.
    if (predicate(dialog)) return dialog;
  }
  return nullptr;
}

IModalDialog* MenuManager::GetModalDialog(const std::string& name) {
  for (const auto& ref : modalDialogs) {
    engine::SceneNode* node = ref.Get();
    // The first node with the name decides: if it carries no dialog the result is null, and later
    // entries are not tried.
    if (node && node->Name() == name) return node->GetComponent<IModalDialog>();
  }
  return nullptr;
}

engine::SceneNode* MenuManager::GetModalDialog(const engine::ClassInfo& type) {
  for (const auto& ref : modalDialogs) {
    engine::SceneNode* node = ref.Get();
    // Returns the listed node even when the component sits on a child, inactive ones included.
    if (node && node->GetComponentInChildren(type, true)) return node;
  }
  return nullptr;
}

void MenuManager::SetInputBlocked(bool block) {
  if (engine::SceneNode* node = inputBlocker.Get()) node->SetActive(block);
}

void MenuManager::PlayUiVfx(engine::SceneNode* effect, const glm::vec3& screenPosition) {
  engine::SceneNode* parent = uiVfxCanvasTransform ? uiVfxCanvasTransform->Node() : nullptr;
  // The position goes in as the node's position; no local position is given.
  PlayUiVfxAt(effect, parent, screenPosition, std::nullopt);
}

void MenuManager::PlayUiVfx(engine::SceneNode* effect, const glm::vec3& worldPosition,
                            const engine::Camera* camera) {
  const engine::Canvas* canvas =
      uiCanvasTransform ? uiCanvasTransform->Node()->GetComponent<engine::Canvas>() : nullptr;
  // The world point is turned into a point on the UI canvas and then used as a local position
  // below the effects canvas.
  const glm::vec2 point = CanvasExtensions::WorldToCanvas(canvas, worldPosition, camera);
  engine::SceneNode* parent = uiVfxCanvasTransform ? uiVfxCanvasTransform->Node() : nullptr;
  PlayUiVfxAt(effect, parent, std::nullopt, glm::vec3(point.x, point.y, 0.0f));
}

// Callers give either position or localPosition and leave the other empty.
void MenuManager::PlayUiVfxAt(engine::SceneNode* effect, engine::SceneNode* parent,
                              std::optional<glm::vec3> position,
                              std::optional<glm::vec3> localPosition) {
  if (!effect) return;
  // Templates are kept switched off: their inactive parts count too.
  engine::ParticleSystem* particles = effect->GetComponentInChildren<engine::ParticleSystem>(true);
  if (!particles) {
    // Without a particle system nothing tells when it has played: the copy stays.
    engine::SceneNode* copy =
        SceneNodePool::Instantiate(effect, parent, position, glm::quat(1.0f, 0, 0, 0));
    if (!copy) return;
    if (localPosition) copy->GetTransform()->SetLocalPosition(*localPosition);
    SceneNodePool::RemoveFromPool(copy);
    return;
  }
  // The effect player shows the copy for the particle system's duration and then returns it
  // and its player to their pools.
  std::shared_ptr<EffectSettings>& settings = uiVfxSettings_[effect->InstanceId()];
  if (!settings) {
    settings = std::make_shared<EffectSettings>();
    settings->useTimeout = true;
    Effect e;
    e.name = effect->Name();
    e.archetype = engine::Ref<engine::SceneNode>(effect);
    settings->effects.push_back(std::move(e));
  }
  // Refreshed on each play, so a duration changed on the template reaches the cached settings.
  settings->time = particles->Duration();
  EffectComponent* player = EffectManager::Instance().Play(
      settings, parent, position,
      position ? std::optional(glm::quat(1.0f, 0, 0, 0)) : std::nullopt);
  // Play takes no local position, so it is applied to the player it returns.
  if (player && localPosition) player->GetTransform()->SetLocalPosition(*localPosition);
}

void MenuManager::Reflect(engine::ClassBuilder<MenuManager>& b) {
  // The menu table, the queue and the current menu are not listed: they are filled at run time.
  b.NotSaved<&MenuManager::onActivateMenu>("onActivateMenu")
      .NotSaved<&MenuManager::onDeactivateMenu>("onDeactivateMenu")
      .Field<&MenuManager::startMenu>("startMenu")
      .Field<&MenuManager::editorStartMenu>("editorStartMenu")
      .Field<&MenuManager::useEditorStartMenu>("useEditorStartMenu")
      .Field<&MenuManager::modalDialogs>("modalDialogs")
      .Field<&MenuManager::inputBlocker>("inputBlocker")
      .Field<&MenuManager::uiCanvasTransform>("uiCanvasTransform")
      .Field<&MenuManager::uiVfxCanvasTransform>("uiVfxCanvasTransform");
}

}  // namespace Quarn

ORLIN_DEFINE_TYPE(Quarn::MenuManager, Quarn::CachedSceneBehaviour, "Quarn.MenuManager")
