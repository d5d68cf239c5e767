// The frame of the shop's confirmation dialogs: shown over the HUD's full-screen layout with a
// close action on the HUD's back-button stack; the close button and the blocker close as the
// back button does, and the close action leaves the stack however the dialog went.
#pragma once

#include "hud/abstract_dialog.h"
#include "hud/hud.h"
#include "shop/menus/shop_ui.h"

namespace Orlin::Shop {

template <class T>
class ShopDialog : public UI::AbstractDialog<T> {
 public:
  void HandleCloseButtonClickedEvent(engine::SceneNode*) override { Screens::PressBack(); }
  void HandleBlockerClickedEvent(engine::SceneNode*) override { Screens::PressBack(); }

 protected:
  // Shows the dialog and pushes the close action that runs Close().
  void OpenFrame() {
    this->ShowInternal(nullptr, nullptr);
    Screens::HudFullScreen();
    UI::HUD* hud = UI::HUD::Instance();
    if (hud && closeAction == 0)
      closeAction = hud->AddCustomCloseButtonAction([this] {
        closeAction = 0;
        Close();
      });
  }
  // The close action: takes the confirm handlers off and hides.
  virtual void Close() { this->Hide(nullptr); }
  void UpdateDataInternal() override {}
  void OnDisable() override {
    if (closeAction != 0) {
      if (UI::HUD* hud = UI::HUD::Instance()) hud->RemoveCustomCloseButtonAction(closeAction);
      closeAction = 0;
    }
  }

 private:
  UI::HUD::CloseActionId closeAction = 0;
};

}  // namespace Orlin::Shop
