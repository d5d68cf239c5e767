// Placing an item into a socket of the current tree as the collection menus' placement does:
// the item's sort must be offered by the socket at the tree's level, an item not yet owned is
// bought at its price first, and the records are saved at once.
#pragma once

#include <string>

#include "backend/gamedata/game_data_enums.h"

namespace Orlin::GameLogic {

class ItemPlacement {
 public:
  enum class Result { Placed, UnknownSocket, UnknownItem, NotAllowed, CannotAfford };

  // Places the item manager's record of `sort` into the current tree's socket named
  // `socketName`. Anything but Placed changes nothing and logs a warning.
  static Result PlaceItem(const std::string& socketName, GameData::ItemEnum::ItemSort sort);
};

}  // namespace Orlin::GameLogic
