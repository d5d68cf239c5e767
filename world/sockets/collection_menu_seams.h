// What a socket needs of the collection menus' placement and close-up menus before they are
// built: their names and the socket controller they were opened for. The menus themselves are
// activated by name through the menu manager when the scene has one.
#pragma once

namespace Orlin::GameLogic {

class SocketController;

struct ItemPlacementMenu {
  static constexpr const char* kMenuName = "ItemPlacementMenu";
  static inline SocketController* CurrentSocketController = nullptr;
};

struct CloseUpMenu {
  static constexpr const char* kMenuName = "CloseUpMenu";
  static inline SocketController* CurrentSocketController = nullptr;
};

}  // namespace Orlin::GameLogic
