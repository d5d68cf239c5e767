// The base of every modal dialog: a scene singleton per dialog class that shows itself over
// the current menu with its in-transitions, may take the current menu away while open, plays
// an opening and a closing sound, closes on the back key and refills its content when shown
// and when the language changes.
//
// Concrete dialogs register with ORLIN_CLASS and call ReflectDialog(b) from their Reflect, so
// the dialog's settings are scene data and "OnLocalize" reaches it.
#pragma once

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/log.h"
#include "engine/input/input.h"
#include "foundation/core/scene_behaviour_singleton.h"
#include "foundation/extensions/scene_node_extension.h"
#include "ui_framework/core/ui_audio.h"
#include "ui_framework/core/window.h"
#include "ui_framework/dialogs/i_modal_dialog.h"
#include "ui_framework/dialogs/modal_dialog_stack.h"
#include "ui_framework/menus/menu_manager.h"
#include "ui_framework/transitions/abstract_transition.h"

namespace Quarn {

template <class T>
class AbstractModalDialog : public SceneBehaviourSingleton<T>,
                            public IModalDialog,
                            public IWindow,
                            public ITransitionContainer {
 public:
  using Action = std::function<void()>;

  bool hideCurrentMenu = false;
  bool enableBackButton = true;
  std::string openAudio;
  std::string closeAudio;

  bool IsHiding() const override { return isHiding; }
  bool IsActive() const override { return this->Node() && this->Node()->ActiveInHierarchy(); }
  bool UseBackButton() const override { return enableBackButton; }
  bool HideCurrentMenu() const override { return hideCurrentMenu; }
  virtual void SetHideCurrentMenu(bool value) { hideCurrentMenu = value; }
  bool IsPending() const override { return isPending; }
  engine::SceneNode* Object() override { return this->Node(); }
  const std::string& Name() const override { return CachedSceneBehaviour::Name(); }
  // The transitions on the node and its active descendants, collected anew on every call.
  const TransitionList& Transitions() override {
    transitions.clear();
    if (this->Node()) {
      std::vector<AbstractTransition*> found;
      this->Node()->GetComponentsInChildren(found, false);
      for (AbstractTransition* t : found) transitions.emplace_back(t);
    }
    return transitions;
  }

  void SetInteractable(bool interactable) override {
    WindowInteraction::SetInteractable(this->Node(), canvasGroup_, canvasGroupLookedUp_,
                                       interactable);
  }

  // Shows the dialog: `onHide` runs when it has hidden again, `onCompleted` once it is fully
  // shown. False when it was already visible.
  virtual bool ShowInternal(Action onHideAction, Action onCompleted) {
    if (onHideAction) onHide.push_back(std::move(onHideAction));
    if (!isHiding) {
      engine::Debug::LogWarning("The dialog " + Name() + " is already visible.", this);
      if (!onCompleted) return false;
      if (isPending)
        onShow.push_back(std::move(onCompleted));
      else
        onCompleted();
      return false;
    }
    if (onCompleted) onShow.push_back(std::move(onCompleted));
    isPending = true;
    isHiding = false;
    SceneNodeExtension::SetActiveAndNotifyChildren(this->Node(), true);
    ModalDialogStack::Push(this);
    UpdateData();
    UiAudio::Play(openAudio);
    if (HideCurrentMenu()) {
      MenuManager* manager = MenuManager::Instance();
      lastMenu = manager ? manager->CurrentMenu() : nullptr;
      if (lastMenu) manager->DeactivateMenu(lastMenu.Get(), nullptr);
    }
    TweenInInternal([this] {
      isPending = false;
      RunAndClear(onShow);
      OnActivationCompleted.Invoke(this);
    });
    return true;
  }

  // Hides with the out-transitions; false (and `onComplete` dropped) when already hidden.
  bool Hide(Action onComplete) override {
    if (isHiding) {
      engine::Debug::LogWarning("The dialog " + Name() + " is already hidden.", this);
      return false;
    }
    if (onComplete) onHide.push_back(std::move(onComplete));
    // A show interrupted by this hide never completes: its callbacks go with it.
    onShow.clear();
    isPending = true;
    isHiding = true;
    ModalDialogStack::Remove(this);
    UiAudio::Play(closeAudio);
    if (HideCurrentMenu() && lastMenu) {
      if (MenuManager* manager = MenuManager::Instance())
        manager->ActivateMenu(lastMenu.Get(), nullptr, MenuDeactivationType::Deactivate);
      lastMenu.Reset();
    }
    TweenOutInternal([this] { HideImmediately(); });
    return true;
  }

  void HideImmediately() override {
    isHiding = true;
    onShow.clear();
    ModalDialogStack::Remove(this);
    if (HideCurrentMenu() && lastMenu) {
      // Closed without Hide (all dialogs closed at once): the menu's transitions play back
      // in, but the manager is not asked.
      ITransitionContainerExtension::TweenIn(*lastMenu.Get(), nullptr);
      lastMenu.Reset();
    }
    SceneNodeExtension::SetActiveAndNotifyChildren(this->Node(), false);
    isPending = false;
    RunAndClear(onHide);
    OnDeactivationCompleted.Invoke(this);
  }

  // Fills the dialog's controls.
  virtual void UpdateData() = 0;
  // The back-key action.
  virtual void PerformDefaultAction() { Hide(nullptr); }
  void OnLocalize() { UpdateData(); }

  template <class C>
  static void ReflectDialog(engine::ClassBuilder<C>& b) {
    b.template Field<&C::hideCurrentMenu>("hideCurrentMenu")
        .template Field<&C::enableBackButton>("enableBackButton")
        .template Field<&C::openAudio>("openAudio")
        .template Field<&C::closeAudio>("closeAudio")
        .template Method<&C::OnLocalize>("OnLocalize");
  }

 protected:
  AbstractModalDialog() = default;

  virtual void TweenInInternal(Action onCompleted) {
    ITransitionContainerExtension::TweenIn(*this, std::move(onCompleted));
  }
  virtual void TweenOutInternal(Action onCompleted) {
    ITransitionContainerExtension::TweenOut(*this, std::move(onCompleted));
  }

  // The back key pressed in this frame closes the dialog shown last.
  void Update() override {
    if (engine::Input::GetKeyDown(engine::KeyCode::Escape) && UseBackButton() &&
        ModalDialogStack::ClaimBackKey(this))
      PerformDefaultAction();
  }

  void OnDestroy() override {
    ModalDialogStack::Remove(this);
    SceneBehaviourSingleton<T>::OnDestroy();
  }

  bool isPending = false;
  bool isHiding = true;
  TransitionList transitions;
  engine::Ref<Menu> lastMenu;

 private:
  static void RunAndClear(std::vector<Action>& actions) {
    std::vector<Action> run;
    run.swap(actions);
    for (auto& a : run)
      if (a) a();
  }

  std::vector<Action> onShow;
  std::vector<Action> onHide;
  engine::Ref<engine::CanvasGroup> canvasGroup_;
  bool canvasGroupLookedUp_ = false;
};

}  // namespace Quarn
