// The consumables menu "ConsumableMenu": one row per consumable that the habitat item of one
// socket accepts, in the order of the game data, each with what the player owns of it, its price
// and its use. The caller sets the socket, then activates the menu; the HUD's back button returns
// to the socket close-up.
#pragma once

#include <vector>

#include "engine/core/object.h"
#include "engine/core/routine.h"
#include "hud/abstract_menu_singleton.h"

namespace engine {
class Transform;
}
namespace Orlin::GameLogic {
class SocketController;
}

namespace Orlin::UI {

class ConsumableView;

class ConsumableMenu : public AbstractMenuSingleton<ConsumableMenu> {
 public:
  ORLIN_REFLECT(ConsumableMenu);

  static constexpr const char* kMenuName = "ConsumableMenu";

  engine::Ref<ConsumableView> consumableBlueprint;
  engine::Ref<engine::Transform> consumableParentTransform;

  // The socket whose item the menu serves; kept between openings until another is set.
  static void UpdateCurrentSocketController(GameLogic::SocketController* currentSocketController);
  static GameLogic::SocketController* CurrentSocketController();
  // Opens the menu (when the scene has it) for the socket's item, in place of the open menu.
  static void Open(GameLogic::SocketController* socket);

  void UpdateViews();
  void ClearViews();
  void RefreshLayout();
  std::vector<ConsumableView*> Views() const;

 protected:
  void OnCachedEnable() override;
  void OnDisable() override;

 private:
  engine::Routine WaitAndRefreshLayout();

  std::vector<engine::Ref<ConsumableView>> instantiatedConsumableViews;
};

}  // namespace Orlin::UI

ORLIN_DECLARE_TYPE(Orlin::UI::ConsumableMenu)
