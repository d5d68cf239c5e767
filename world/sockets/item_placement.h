// Buying an item and placing it into a socket of the current tree: what the item detail dialog
// does for the player, and a programmatic way in by names (tools, tests, benchmarks). Every
// change is saved at once.
#pragma once

#include <memory>
#include <string>

#include "backend/gamedata/game_data_enums.h"

namespace Orlin::GameLogic {

class ItemRecord;
class SocketRecord;

class ItemPlacement {
 public:
  enum class Result {
    Placed,
    UnknownSocket,
    UnknownItem,
    NotAllowed,
    CannotAfford,
    AlreadyBought,
    AlreadyInSocket,
  };

  // Buys the item at its row's price: only an item not yet bought, and only when the balance
  // covers the price (a second tap on a buy button buys nothing). Bought, or why not.
  static Result Buy(const std::shared_ptr<ItemRecord>& item);

  // Places a bought item into `socket`: an item standing in another socket is taken out of it
  // first (its store paid to the player), and the item the socket holds is taken out the same
  // way. Refused for an item not bought, or one already in that socket.
  static Result Place(const std::shared_ptr<SocketRecord>& socket,
                      const std::shared_ptr<ItemRecord>& item);

  // Places the item manager's record of `sort` into the current tree's socket named
  // `socketName`, buying it first when it is not owned; the socket must offer the sort at the
  // tree's level. Anything but Placed changes nothing and logs a warning.
  static Result PlaceItem(const std::string& socketName, GameData::ItemEnum::ItemSort sort);
};

}  // namespace Orlin::GameLogic
