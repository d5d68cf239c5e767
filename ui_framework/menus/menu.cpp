/*
 * Runs one menu through its states: a request sets a pending state, the transitions play, and
 * their end sets the final state and raises the matching event. The wait flags decide only when
 * the caller's callback runs, after the tween or at once. The Immediately variants skip the tweens
 * and the pending state.
 */
#include "ui_framework/menus/menu.h"

#include "foundation/extensions/scene_node_extension.h"
#include "ui_framework/menus/menu_manager.h"

namespace Quarn {

const TransitionList& Menu::Transitions() {
  if (!transitionsCollected_ && Node()) {
    // Set before the search, so an empty result is remembered too; transitions added later are not
    // picked up.
    transitionsCollected_ = true;
    std::vector<AbstractTransition*> found;
    Node()->GetComponentsInChildren(found, true);
    for (AbstractTransition* t : found) transitions_.emplace_back(t);
  }
  return transitions_;
}

void Menu::SetInteractable(bool interactable) {
  WindowInteraction::SetInteractable(Node(), canvasGroup_, canvasGroupLookedUp_, interactable);
}

void Menu::Activate(Action onComplete) {
  // Nothing to play, but callers and listeners still get their answer.
  if (State == MenuState::Active) {
    if (onComplete) onComplete();
    OnActivationCompleted.Invoke(this);
    return;
  }
  State = MenuState::PendingActivation;
  // The node must be on before the tweens start; false leaves the transitions where they are for
  // TweenIn to play.
  Show(false);
  OnActivate();
  if (waitTweenIn) {
    ITransitionContainerExtension::TweenIn(*this, [this, onComplete = std::move(onComplete)] {
      State = MenuState::Active;
      if (onComplete) onComplete();
      OnActivationCompleted.Invoke(this);
    });
    return;
  }
  ITransitionContainerExtension::TweenIn(*this, [this] {
    State = MenuState::Active;
    OnActivationCompleted.Invoke(this);
  });
  // Runs while the state is still PendingActivation unless the tween has already ended.
  if (onComplete) onComplete();
}

void Menu::Deactivate(Action onComplete) {
  if (State == MenuState::Deactivated) {
    if (onComplete) onComplete();
    OnDeactivationCompleted.Invoke(this);
    return;
  }
  State = MenuState::PendingDeactivation;
  if (waitTweenOut) {
    ITransitionContainerExtension::TweenOut(*this, [this, onComplete = std::move(onComplete)] {
      // Hides the menu and raises the event before the callback runs; Activate does these the
      // other way round.
      DeactivateImmediately();
      if (onComplete) onComplete();
    });
    return;
  }
  ITransitionContainerExtension::TweenOut(*this, [this] {
    Hide();
    State = MenuState::Deactivated;
    OnDeactivationCompleted.Invoke(this);
  });
  if (onComplete) onComplete();
}

void Menu::ActivateImmediately() {
  Show(true);
  State = MenuState::Active;
  OnActivationCompleted.Invoke(this);
}

void Menu::DeactivateImmediately() {
  Hide();
  State = MenuState::Deactivated;
  OnDeactivationCompleted.Invoke(this);
}

void Menu::Show(bool skipTransitions) {
  SceneNodeExtension::SetActiveAndNotifyChildren(Node(), true);
  if (skipTransitions) ITransitionContainerExtension::GoTo(*this, 0.0f);
}

void Menu::Hide() {
  SceneNodeExtension::SetActiveAndNotifyChildren(Node(), false);
}

void Menu::OnDestroy() {
  if (IsApplicationShuttingDown()) return;
  // Takes the menu out of the manager's table, so its name can no longer be looked up.
  if (MenuManager* manager = MenuManager::Instance()) manager->RemoveMenu(this);
}

void Menu::Reflect(engine::ClassBuilder<Menu>& b) {
  b.Field<&Menu::music>("music")
      .Field<&Menu::waitTweenIn>("waitTweenIn")
      .Field<&Menu::waitTweenOut>("waitTweenOut")
      .Field<&Menu::State>("State", engine::kNotInScene);
}

}  // namespace Quarn

ORLIN_CLASS(Quarn::Menu, "Quarn.Menu")
