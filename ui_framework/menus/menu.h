// A full-screen menu: one scene node below the menu manager, shown and hidden with the
// transitions below it. The manager makes one menu current at a time; the menu itself only
// knows how to show, hide and report the end of either.
#pragma once

#include <functional>
#include <string>

#include "foundation/core/cached_scene_behaviour.h"
#include "ui_framework/core/window.h"
#include "ui_framework/transitions/abstract_transition.h"

namespace Quarn {

// Stored values; the operations compare ranges.
enum class MenuState : int {
  Deactivated = 0,
  PendingDeactivation = 1,
  Active = 2,
  PendingActivation = 3,
};

// What a switch does to the menu that was current.
enum class MenuDeactivationType : int {
  None = 0,        // left shown, state unchanged
  Deactivate = 1,  // tweened out and hidden; the new menu follows when that ends
  Hide = 2,        // node switched off at once; state unchanged
};

class Menu : public CachedSceneBehaviour, public IWindow, public ITransitionContainer {
 public:
  using Action = std::function<void()>;

  std::string music;  // sound event played while the menu is current (optional)
  bool waitTweenIn = true;
  bool waitTweenOut = true;
  MenuState State = MenuState::Deactivated;

  bool IsActive() const { return State == MenuState::Active; }
  bool IsActiveOrPending() const {
    return State == MenuState::Active || State == MenuState::PendingActivation;
  }
  bool IsDeactivated() const { return State == MenuState::Deactivated; }
  bool IsDeactivatedOrPending() const {
    return State == MenuState::Deactivated || State == MenuState::PendingDeactivation;
  }
  bool IsPending() const override {
    return State == MenuState::PendingActivation || State == MenuState::PendingDeactivation;
  }
  const std::string& Name() const override { return CachedSceneBehaviour::Name(); }
  engine::SceneNode* Object() override { return Node(); }
  const std::string& Music() const { return music; }

  // Every transition on the node and below, inactive included, collected once.
  const TransitionList& Transitions() override;
  void SetInteractable(bool interactable) override;
  virtual void OnActivate() {}
  virtual void Activate(Action onComplete);
  virtual void Deactivate(Action onComplete);
  virtual void DeactivateImmediately();
  virtual void ActivateImmediately();
  // Switches the node off; the state is not changed.
  virtual void Hide();
  // Switches the node on; with `skipTransitions` every transition jumps to its shown end.
  virtual void Show(bool skipTransitions);

  ORLIN_REFLECT(Menu);

 protected:
  void OnDestroy() override;

 private:
  TransitionList transitions_;
  bool transitionsCollected_ = false;
  engine::Ref<engine::CanvasGroup> canvasGroup_;
  bool canvasGroupLookedUp_ = false;
};

}  // namespace Quarn

ORLIN_ENUM(Quarn::MenuState, "Quarn.MenuState")
ORLIN_ENUM(Quarn::MenuDeactivationType, "Quarn.MenuDeactivationType")
ORLIN_DECLARE_TYPE(Quarn::Menu)
