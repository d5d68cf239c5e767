/*
 * Moves items into sockets as a chain of checks followed by changes. PlaceItem resolves names to
 * records and checks what the socket allows, then calls Buy for an item not yet owned and hands
 * over to Place. Buy and Place check their own preconditions again, as they can be called
 * directly, and each ends its changes with a save.
 */
#include "world/sockets/item_placement.h"

#include <algorithm>

#include "engine/core/log.h"
#include "world/items/item_manager.h"
#include "world/player/local_player.h"
#include "world/time/orlin_time_manager.h"
#include "world/trees/socket_record.h"
#include "world/trees/tree_manager.h"

namespace Orlin::GameLogic {

namespace {
// The payment, the bought item and its socket in one commit.
void SaveAll() { OrlinTimeManager::Instance().SaveEverything(true); }
}  // namespace

ItemPlacement::Result ItemPlacement::Buy(const std::shared_ptr<ItemRecord>& item) {
  if (!item || !item->Settings()) return Result::UnknownItem;
  if (item->IsBought()) return Result::AlreadyBought;
  LocalPlayer& player = LocalPlayer::Instance();
  const double price = item->Settings()->Costs;
  // A balance equal to the price is enough: 50 points buy an item that costs 50. The refusals all
  // come before the payment, so they leave balance and item as they were.
  if (player.EcoPoints() < price) return Result::CannotAfford;
  player.ReduceEcoPoints(price);
  item->SetIsBought(true);
  SaveAll();
  return Result::Placed;
}

ItemPlacement::Result ItemPlacement::Place(const std::shared_ptr<SocketRecord>& socket,
                                           const std::shared_ptr<ItemRecord>& item) {
  if (!socket) return Result::UnknownSocket;
  if (!item || !item->Settings()) return Result::UnknownItem;
  if (!item->IsBought()) return Result::CannotAfford;
  if (socket->CurrentItem() == item) return Result::AlreadyInSocket;
  // Taken out before it is added to the new socket, so that one item does not stand in two
  // sockets.
  if (const auto previous = item->CurrentSocket()) previous->RemoveCurrentItem();
  socket->AddItemToSocket(item);
  SaveAll();
  return Result::Placed;
}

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
  // Asked before the purchase, like the other refusals, so that no points are spent on a placement
  // that cannot follow.
  if (socket->CurrentItem() == item) return refuse(Result::AlreadyInSocket, "already there");
  // The checks above rule out Buy's other refusals, which leaves a short balance as the reason.
  if (!item->IsBought() && Buy(item) != Result::Placed)
    return refuse(Result::CannotAfford, "not enough eco points");
  return Place(socket, item);
}

}  // namespace Orlin::GameLogic
