#include "world/sockets/item_placement.h"

#include <algorithm>

#include "engine/core/log.h"
#include "world/items/item_manager.h"
#include "world/player/local_player.h"
#include "world/time/orlin_time_manager.h"
#include "world/trees/socket_record.h"
#include "world/trees/tree_manager.h"

namespace Orlin::GameLogic {

ItemPlacement::Result ItemPlacement::PlaceItem(const std::string& socketName,
                                               GameData::ItemEnum::ItemSort sort) {
  auto refuse = [&](Result result, const char* why) {
    engine::Debug::LogWarning("ItemPlacement: item " + std::to_string(static_cast<int>(sort)) +
                              " not placed in \"" + socketName + "\": " + why);
    return result;
  };
  const auto& tree = TreeManager::Instance().CurrentTree();
  if (!tree || !tree->Sockets()) return refuse(Result::UnknownSocket, "no tree");
  const auto socket = tree->Sockets()->FindFirst([&](const std::shared_ptr<SocketRecord>& s) {
    return s->Settings() && s->Settings()->Name == socketName;
  });
  if (!socket) return refuse(Result::UnknownSocket, "the tree has no such open socket");
  const auto item = ItemManager::Instance().GetRecordForItemSort(sort);
  if (!item || !item->Settings()) return refuse(Result::UnknownItem, "no such item");
  const auto* allowed = socket->GetCurrentlyAllowedItemSorts();
  if (!allowed || std::find(allowed->begin(), allowed->end(), sort) == allowed->end())
    return refuse(Result::NotAllowed, "the socket does not take it at this tree level");
  LocalPlayer& player = LocalPlayer::Instance();
  if (!item->IsBought()) {
    const double price = item->Settings()->Costs;
    if (player.EcoPoints() < price) return refuse(Result::CannotAfford, "not enough eco points");
    player.ReduceEcoPoints(price);
    item->SetIsBought(true);
  }
  socket->AddItemToSocket(item);
  // The payment, the bought item and its socket in one commit.
  OrlinTimeManager::Instance().SaveEverything(true);
  return Result::Placed;
}

}  // namespace Orlin::GameLogic
