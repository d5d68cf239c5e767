// The base of every full-screen game menu: typed access to the one menu of its class, widgets
// locked while the menu tweens, and the back key (Escape, or the "Cancel" button) offered to
// the menu only between the end of its activation and the start of its deactivation, and only
// while no dialog that takes the back key is open.
#pragma once

#include <vector>

#include "engine/input/input.h"
#include "ui_framework/menus/menu.h"
#include "ui_framework/menus/menu_manager.h"

namespace Orlin::UI {

template <class T>
class AbstractMenuSingleton : public Quarn::Menu {
 public:
  // The cached menu while it lives; otherwise the first T below the menu manager, inactive
  // ones included (null when there is none).
  static T* Instance() {
    if (T* cached = instance.Get()) return cached;
    Quarn::MenuManager* manager = Quarn::MenuManager::Instance();
    if (!manager) return nullptr;
    T* found = manager->Node()->template GetComponentInChildren<T>(true);
    instance = found;
    return found;
  }

  virtual bool EnableBackButton() const { return enableBackButton; }
  virtual void SetEnableBackButton(bool value) { enableBackButton = value; }

  void Activate(Action onComplete) override {
    SetEnableBackButton(false);
    SetInteractable(false);
    Quarn::Menu::Activate([this, onComplete = std::move(onComplete)] {
      SetInteractable(true);
      if (onComplete) onComplete();
      SetEnableBackButton(true);
    });
  }

  void Deactivate(Action onComplete) override {
    SetEnableBackButton(false);
    SetInteractable(false);
    Quarn::Menu::Deactivate(std::move(onComplete));
  }

  // No game menu answers the back key itself; the HUD's back button is the way back.
  virtual void HandleEscapeEvent() {}

 protected:
  AbstractMenuSingleton() = default;

  void Update() override {
    const bool back =
        engine::Input::GetKeyUp(engine::KeyCode::Escape) || engine::Input::GetButtonUp("Cancel");
    if (!back || !EnableBackButton()) return;
    Quarn::MenuManager* manager = Quarn::MenuManager::Instance();
    if (manager && manager->IsAnyBlockingDialogActive()) return;
    HandleEscapeEvent();
  }

 private:
  static inline engine::Ref<T> instance;
  bool enableBackButton = false;
};

}  // namespace Orlin::UI
