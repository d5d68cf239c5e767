// Sent when the menu manager switches menus.
#pragma once

#include "engine/core/object.h"
#include "foundation/events/game_event.h"

namespace Quarn {

// A full-screen menu of the UI framework; the bus only carries references to it.
class Menu;

class MenuSwitchEvent : public GameEvent {
 public:
  engine::Ref<Quarn::Menu> PreviousMenu;  // the menu that was current
  engine::Ref<Quarn::Menu> Menu;          // the menu becoming current

  void OnReturnedToPool() override {
    PreviousMenu.Reset();
    Menu.Reset();
  }
};

}  // namespace Quarn
