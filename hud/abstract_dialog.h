// The base of every game dialog: its close button and blocker bound to the default action,
// widgets locked while it tweens, its controls filled in the frame after a show (never inside
// the show call), and the back key (Escape or "Cancel" released) clicking its close button,
// else its blocker. Only the dialog shown last answers the back key.
//
// Concrete dialogs call ReflectGameDialog(b) from their Reflect.
#pragma once

#include "engine/input/input.h"
#include "ui_framework/dialogs/abstract_modal_dialog.h"
#include "ui_framework/widgets/widget_event_listener.h"

namespace Orlin::UI {

template <class T>
class AbstractDialog : public Quarn::AbstractModalDialog<T> {
  using Base = Quarn::AbstractModalDialog<T>;

 public:
  using Action = typename Base::Action;

  engine::Ref<engine::SceneNode> blocker;
  engine::Ref<engine::SceneNode> closeButton;

  bool ShowInternal(Action onHideAction, Action onCompleted) override {
    this->SetInteractable(false);
    return Base::ShowInternal(std::move(onHideAction),
                              [this, onCompleted = std::move(onCompleted)] {
                                this->SetInteractable(true);
                                if (onCompleted) onCompleted();
                              });
  }

  bool Hide(Action onComplete) override {
    this->SetInteractable(false);
    return Base::Hide(std::move(onComplete));
  }

  void UpdateData() override { updateData = true; }
  bool UpdateDataDue() const { return updateData; }

  virtual void HandleBlockerClickedEvent(engine::SceneNode*) { this->PerformDefaultAction(); }
  virtual void HandleCloseButtonClickedEvent(engine::SceneNode*) { this->PerformDefaultAction(); }

  // What tapping the close button (else the blocker) does, with every listener of that tap.
  virtual void HandleEscapeEvent() {
    engine::SceneNode* target = closeButton ? closeButton.Get() : blocker.Get();
    if (!target) return;
    Quarn::WidgetEventListener* listener = Quarn::WidgetEventListener::Get(target);
    if (listener->IsInteractable()) listener->onPointerClick.Invoke(target);
  }

  template <class C>
  static void ReflectGameDialog(engine::ClassBuilder<C>& b) {
    Base::ReflectDialog(b);
    b.template Field<&C::blocker>("blocker").template Field<&C::closeButton>("closeButton");
  }

 protected:
  AbstractDialog() = default;

  virtual void UpdateDataInternal() = 0;

  void OnAwake() override {
    Base::OnAwake();
    if (closeButton)
      Quarn::WidgetEventListener::Get(closeButton.Get())
          ->onPointerClick.Add([this](engine::SceneNode* n) { HandleCloseButtonClickedEvent(n); });
    if (blocker)
      Quarn::WidgetEventListener::Get(blocker.Get())
          ->onPointerClick.Add([this](engine::SceneNode* n) { HandleBlockerClickedEvent(n); });
    this->Node()->SetActive(false);
  }

  // Replaces the framework dialog's step: the back key is read on release.
  void Update() override {
    if (updateData) {
      updateData = false;
      UpdateDataInternal();
    }
    const bool back =
        engine::Input::GetKeyUp(engine::KeyCode::Escape) || engine::Input::GetButtonUp("Cancel");
    if (back && this->UseBackButton() && Quarn::ModalDialogStack::ClaimBackKey(this))
      HandleEscapeEvent();
  }

 private:
  bool updateData = false;
};

}  // namespace Orlin::UI
