/*
 * Checks how owned consumables are found, counted and used up across the backend and the inventory
 * cached in the user module. Buy puts an item on the backend and refreshes the cache,
 * InventoryManager reads and updates that cache, and UsesOnBackend asks the backend itself, so the
 * two sides can be compared. Backend answers arrive when the app is stepped, which is why requests
 * are followed by Step.
 */
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "backend/gamedata/i_game_data_module.h"
#include "backend/hub/backend_manager.h"
#include "backend/modules/user/user_module.h"
#include "world/inventory/inventory_manager.h"
#include "world/tests/world_fixture.h"

namespace Orlin::GameLogic::Testing {
namespace {

using engine::services::BackendErrorCode;
using engine::services::ConsumeResult;
using engine::services::ItemInstance;

// The hub ready, consumables 1, 3 and 10 in the table; the fixture's catalogue sells
// consumables 1 and 10 with two uses each.
class InventoryTest : public WorldTest {
 protected:
  InventoryTest() {
    StartHub();
    RunUntilReady();
    std::vector<std::shared_ptr<GameData::ConsumableData>> rows;
    for (int id : {1, 3, 10}) {
      auto row = std::make_shared<GameData::ConsumableData>();
      row->ID = id;
      row->BoostPercentage = 150;
      // The target equals the id, so a row handed out later can be recognised as the right one.
      row->Targets = {id};
      rows.push_back(row);
    }
    hub_->GameData().SetConsumableDatas(rows);
  }
  // Buys on the backend and fetches the inventory as the shop does after a purchase.
  void Buy(const std::string& itemId) {
    bool bought = false;
    services_.backend->PurchaseItem(
        itemId, 10, "HC", [&](const engine::services::PurchaseResult&) { bought = true; }, nullptr);
    app_.Step();
    ASSERT_TRUE(bought) << itemId;
    // The purchase alone does not fill the cache. It takes this second request, with a step of its
    // own, before the inventory manager sees the item.
    hub_->User().GetInventory();
    app_.Step();
  }
  // The uses left of the backend's own instance.
  std::optional<int> UsesOnBackend(const std::string& instanceId) {
    // Stays empty when the backend has no such instance, and also when the instance carries no
    // count of uses.
    std::optional<int> uses;
    services_.backend->GetInventory(
        [&](const engine::services::InventoryResult& r) {
          for (const auto& i : r.inventory)
            if (i.itemInstanceId == instanceId) uses = i.remainingUses;
        },
        nullptr);
    app_.Step();
    return uses;
  }
  static InventoryManager& inventory() { return InventoryManager::Instance(); }
};

TEST_F(InventoryTest, AConsumableMatchesItsOwnItemExactlyAndAUseCostsOneOnTheBackend) {
  // Bought ahead of CONSUMABLE_1, so a search that compared only the beginning of the name would
  // stop at this item when asked for 1.
  Buy("CONSUMABLE_10");
  Buy("CONSUMABLE_1");
  const std::optional<std::string> instance = inventory().GetItemInstanceIdById(1);
  ASSERT_TRUE(instance);
  EXPECT_NE(instance, inventory().GetItemInstanceIdById(10)) << "1 is not the item of 10";
  EXPECT_EQ(inventory().GetConsumableAmountById(1), 2);

  std::vector<int> left;
  std::vector<BackendErrorCode> errors;
  const auto onResult = [&](const ConsumeResult& r) {
    EXPECT_EQ(r.itemInstanceId, *instance);
    left.push_back(r.remainingUses);
  };
  const auto onError = [&](const Backend::BackendError& e) { errors.push_back(e.code); };
  // One use more than the two that were bought: the first leaves 1, the second 0, and the third
  // ends in onError.
  for (int i = 0; i < 3; ++i) {
    inventory().ConsumeItemById(1, onResult, onError);
    app_.Step();
  }
  EXPECT_EQ(left, (std::vector<int>{1, 0}));
  // The backend drops a used-up instance; the third use reaches the caller as its error.
  EXPECT_EQ(errors, (std::vector<BackendErrorCode>{BackendErrorCode::ItemNotFound}));
  EXPECT_EQ(UsesOnBackend(*instance), std::nullopt);
  EXPECT_EQ(inventory().GetConsumableAmountById(1), 0) << "the cache follows the answers";
  EXPECT_EQ(inventory().GetConsumableAmountById(10), 2);
  // A unit granted after the last was used is the one that counts, not the spent instance.
  inventory().UpdateConsumableAmount(ItemInstance{"CONSUMABLE_1", "granted", 1});
  EXPECT_EQ(inventory().GetConsumableAmountById(1), 1);
  // Uses up the granted unit through the overload that takes an instance id, which brings
  // consumable 1 back to 0 for the amounts below.
  inventory().UpdateConsumableAmount("granted", 0);

  // The rows carry the owned amounts.
  std::vector<int> amounts;
  for (const auto& row : inventory().GetConsumables()) amounts.push_back(row->CurrentAmount);
  // In table order 1, 3, 10: used up, not bought, and two untouched.
  EXPECT_EQ(amounts, (std::vector<int>{0, 0, 2}));
  const auto ten = inventory().GetConsumableById(10);
  ASSERT_NE(ten, nullptr);
  EXPECT_EQ(ten->CurrentAmount, 2);
  EXPECT_EQ(ten->Targets, std::vector<int>{10});
  EXPECT_EQ(inventory().GetConsumableById(2), nullptr);
}

TEST_F(InventoryTest, AConsumableNotOwnedFailsWithItemNotFoundOrDoesNothing) {
  std::vector<BackendErrorCode> errors;
  inventory().ConsumeItemById(
      3, [](const ConsumeResult&) { ADD_FAILURE() << "nothing to consume"; },
      [&](const Backend::BackendError& e) { errors.push_back(e.code); });
  // Checked before any step: the failure comes from the manager during the call, without a round
  // trip to the backend.
  EXPECT_EQ(errors, (std::vector<BackendErrorCode>{BackendErrorCode::ItemNotFound}));
  // Without an error handler the same failure has to pass silently.
  inventory().ConsumeItemById(3, [](const ConsumeResult&) { ADD_FAILURE(); });
  app_.Step();
  EXPECT_EQ(services_.backend->Count("ConsumeItem"), 0u);
  EXPECT_EQ(inventory().GetConsumableAmountById(3), 0);
}

TEST_F(InventoryTest, TheCachedInventoryTakesUpdatesAndAnInstanceWithoutUsesEndsTheSearch) {
  // A reference to the cache itself, so the test can fill it by hand and see the manager's updates
  // in it.
  auto& cache = hub_->User().Inventory();
  cache = {{"CONSUMABLE_1", "a", std::nullopt}, {"CONSUMABLE_1", "b", 5}};
  // Instance a comes first and has no count of uses, so the amount is 0 and the 5 uses of b are
  // not reached. The id lookup still returns a.
  EXPECT_EQ(inventory().GetConsumableAmountById(1), 0);
  EXPECT_EQ(inventory().GetItemInstanceIdById(1), "a");

  inventory().UpdateConsumableAmount(ItemInstance{"CONSUMABLE_1", "a", 3});
  inventory().UpdateConsumableAmount(ItemInstance{"CONSUMABLE_3", "c", 1});
  inventory().UpdateConsumableAmount("b", 4);
  // An update by id alone names no item, so an unknown id is dropped. A whole ItemInstance such as
  // c is appended, which makes the size 3.
  inventory().UpdateConsumableAmount("unknown", 9);
  ASSERT_EQ(cache.size(), 3u);
  // Only the first instance with uses counts, so the result is the 3 of a and not 3 + 4 = 7.
  EXPECT_EQ(inventory().GetConsumableAmountById(1), 3);
  EXPECT_EQ(cache[1].remainingUses, 4);
  EXPECT_EQ(inventory().GetConsumableAmountById(3), 1) << "an unknown instance is appended";
}

}  // namespace
}  // namespace Orlin::GameLogic::Testing
