// Habitat item records: the store and its capacity, levels, the weighted visitor draw, the
// consumable running on an item, the game-data version update and socket placement rules.
#include <gtest/gtest.h>

#include "world/consumables/active_consumable.h"
#include "world/managers/progress_managers.h"
#include "world/tests/economy_fixture.h"

namespace Orlin::GameLogic::Testing {
namespace {

using GameData::MoleRewardsType;

class ItemRecordTest : public EconomyTest {};

// Covers three increases: 90 + 20 is cut to 100, 90 + 10 lands on 100 without collecting, and the
// next 10 goes past it, pays 100 and empties the store.
TEST_F(ItemRecordTest, TheStoreStopsAtCapacityAndAutoCollectsOnlyPastIt) {
  auto item = ItemOf(kBurrow);  // capacity 100 at level 1
  auto socket = SocketNamed("Socket_1");
  int updates = 0;
  // The event is static and the lambda refers to a local counter, so the handle is kept and
  // removed at the end of the test.
  const auto handle = ItemRecord::OnEcoPointsUpdate.Add([&](SocketRecord*) { ++updates; });
  item->SetCurrentEcoPoints(90);
  item->IncreaseEcoPoints(socket.get(), 20);
  EXPECT_EQ(item->CurrentEcoPoints(), 100);
  EXPECT_TRUE(item->IsFull());

  // The reward's value is 0 because IncreaseEcoPoints asks just whether this reward is active.
  MoleReward(MoleRewardsType::AutoCollect, 0);
  int autoCollects = 0;
  socket->OnBoosterAutoCollect.Add([&] { ++autoCollects; });
  item->SetCurrentEcoPoints(90);
  const double before = Balance();
  item->IncreaseEcoPoints(socket.get(), 10);
  EXPECT_EQ(item->CurrentEcoPoints(), 100) << "landing on the capacity does not collect";
  item->IncreaseEcoPoints(socket.get(), 10);
  EXPECT_EQ(item->CurrentEcoPoints(), 0);
  // The payment is the clamped store of 100, not 110: the points beyond the capacity are dropped
  // even when auto-collect is on.
  EXPECT_EQ(Balance() - before, 100);
  EXPECT_EQ(autoCollects, 1);
  EXPECT_EQ(updates, 3) << "one per increase";
  ItemRecord::OnEcoPointsUpdate.Remove(handle);
}

// Checks both ways an excess is settled: by the next increase, and by the direct call when the
// reward expires.
TEST_F(ItemRecordTest, AnEndedCapacityRewardPaysTheStoresExcessInsteadOfLosingIt) {
  auto item = ItemOf(kBurrow);
  auto socket = SocketNamed("Socket_1");
  MoleReward(MoleRewardsType::Capacity, 50);
  // The row's capacity of 100 plus 50 percent.
  EXPECT_EQ(item->CurrentBoostedCapacity(), 150);
  item->IncreaseEcoPoints(socket.get(), 140);
  EXPECT_EQ(item->CurrentEcoPoints(), 140);
  EndMoleReward(MoleRewardsType::Capacity);
  EXPECT_EQ(item->CurrentEcoPoints(), 140) << "the store stays until the next increase";
  const double before = Balance();
  item->IncreaseEcoPoints(socket.get(), 10);
  // The 10 just added is lost to the clamp, since the store was already back at 100 after the
  // payout.
  EXPECT_EQ(item->CurrentEcoPoints(), 100);
  EXPECT_EQ(Balance() - before, 40) << "the excess over the capacity is paid out";

  MoleReward(MoleRewardsType::Capacity, 50);
  item->SetCurrentEcoPoints(130);
  EndMoleReward(MoleRewardsType::Capacity);
  item->HandleCapacityBoosterExpired(socket.get());
  EXPECT_EQ(item->CurrentEcoPoints(), 100);
  // The balance is still compared with the value taken before the first payout, so 70 is the
  // earlier 40 plus the 30 between 130 and 100.
  EXPECT_EQ(Balance() - before, 70);
}

// Each case gives the seconds away, the store beforehand and the store expected afterwards, for
// two placed items at once.
TEST_F(ItemRecordTest, TimeAwayFillsThePlacedItemsStoresToAShareOfTheirCapacity) {
  auto burrow = ItemOf(kBurrow);
  auto moss = ItemOf(kMoss);
  SocketNamed("Socket_1")->AddItemToSocket(burrow);
  SocketNamed("Socket_2")->AddItemToSocket(moss);
  struct Case {
    double away, store, expected;
  };
  // The share grows in steps: nothing is added at 30 s, then the store rises to 50, 75 and 100.
  // The case that starts at 90 shows that a store above its share is left as it is, not lowered to
  // 75.
  for (const Case& c : {Case{30, 10, 10}, Case{90, 10, 50}, Case{130, 10, 75}, Case{130, 90, 90},
                        Case{200, 10, 100}}) {
    burrow->SetCurrentEcoPoints(c.store);
    moss->SetCurrentEcoPoints(c.store);
    // The start time is moved back instead of advancing the clock, so no visits or ticks run in
    // between and the stores change through the catch-up alone.
    LocalPlayer::Instance().Record()->SetOfflineBonusStartTime(
        OrlinTimeManager::Instance().CurrentTime() - engine::TimeSpan::FromSeconds(c.away));
    Tree()->CheckSpawnItemsOfflineCapacity();
    EXPECT_EQ(burrow->CurrentEcoPoints(), c.expected) << c.away << " s away from " << c.store;
    EXPECT_EQ(moss->CurrentEcoPoints(), c.expected) << c.away << " s away from " << c.store;
  }
}

TEST_F(ItemRecordTest, StoredLevelsBeyondAShortenedTableReadTheLastEntry) {
  auto item = ItemOf(kBurrow);
  // SetItemLevel stores any number unchecked; the clamp happens when the level data is read.
  item->SetItemLevel(7);
  EXPECT_EQ(item->CurrentCapacity(), 200);
  EXPECT_EQ(item->NextUpgradeCost(), 10);
  item->SetItemLevel(-3);
  // A negative level reads entry 0 of the table, whose capacity is 0, not the entry for level 1.
  EXPECT_EQ(item->CurrentCapacity(), 0);
  auto animal = AnimalOf(kButterfly);
  animal->SetAnimalLevel(9);
  ASSERT_NE(animal->CurrentPointData(), nullptr);
  EXPECT_EQ(animal->CurrentPointData()->EcoPointsPerSecond, 20);
  // The animal's points still come from its last entry, while this check reports that the stored
  // level itself has no entry.
  EXPECT_FALSE(animal->EcoPointsdataAvailable());
}

// Separates the two reasons for a refusal: first the tree's level is too low, then there is no
// further level. Refused attempts raise no OnUpgrade, hence the single upgrade counted.
TEST_F(ItemRecordTest, LevelUpStopsAtTheLastLevelAndAtTheTreesLevel) {
  auto item = ItemOf(kBurrow);
  int upgrades = 0;
  const auto handle = ItemRecord::OnUpgrade.Add([&](ItemRecord*) { ++upgrades; });
  Tree()->SetTreeLevel(1);
  EXPECT_FALSE(item->LevelUp()) << "level 2 needs tree level 2";
  EXPECT_EQ(item->ItemLevel(), 1);
  Tree()->SetTreeLevel(2);
  EXPECT_TRUE(item->LevelUp());
  EXPECT_FALSE(item->LevelUp()) << "the last level";
  EXPECT_EQ(item->ItemLevel(), 2);
  EXPECT_EQ(upgrades, 1);
  ItemRecord::OnUpgrade.Remove(handle);

  auto animal = AnimalOf(kButterfly);
  animal->SetVisits(7);
  animal->LevelUp();
  animal->LevelUp();
  EXPECT_EQ(animal->AnimalLevel(), 1);
  // The visits stop at 0 instead of going to -3.
  EXPECT_EQ(animal->Visits(), 0) << "7 visits less 10 required";
}

TEST_F(ItemRecordTest, TheVisitorIsDrawnByWeight) {
  using S = AnimalEnum::AnimalSpecies;
  auto item = ItemOf(kBurrow);
  // The weights sum to 4, so the first species covers 0 to 1 and the beetle 1 to 4. The second
  // group requires item level 5, so at level 1 the fox takes no part.
  item->Settings()->Animals = {
      GameData::ItemAnimalData{0, {{S::Butterfly_V1, 1}, {S::Butterfly_V2, 0}, {S::Beetle_V1, 3}}},
      GameData::ItemAnimalData{5, {{S::Fox_V1, 1}}}};
  struct Case {
    float r;
    S expected;
  };
  // The values sit on the borders: 0.25 gives exactly 1, still the first species, 0.26 gives 1.04,
  // and 1 gives 4, the inclusive end of the last stretch.
  for (const Case& c : {Case{0, S::Butterfly_V1}, Case{0.25f, S::Butterfly_V1},
                        Case{0.26f, S::Beetle_V1}, Case{1, S::Beetle_V1}})
    EXPECT_EQ(item->GetRandomlyWeightedAnimalSpecies(c.r), c.expected) << c.r;
  // The species of weight 0 has a stretch of no length at 1, a point the species before it already
  // takes, so no draw can return it.
  for (int i = 0; i < 200; ++i)
    EXPECT_NE(item->GetRandomlyWeightedAnimalSpecies(), S::Butterfly_V2);
  item->Settings()->Animals.clear();
  EXPECT_EQ(item->GetRandomlyWeightedAnimalSpecies(0.5f), S::None);
  EXPECT_EQ(ItemManager::Instance().GetRecordForItemSort(ItemEnum::ItemSort::None), nullptr);
}

// Looks first at the timer alone, then at the same timer driven by an item that is placed, removed
// and placed again.
TEST_F(ItemRecordTest, AConsumableTicksDownExpiresOnceAndResumesWhereItStopped) {
  auto data = hub_->GameData().GetConsumableDataById(1);
  {
    ActiveConsumable consumable(data, 3);
    std::vector<std::string> heard;
    consumable.OnConsumableTick.Add([&](int left) { heard.push_back(std::to_string(left)); });
    consumable.OnConsumableDeactivated.Add([&](ActiveConsumable*) { heard.push_back("off"); });
    consumable.OnConsumableExpired.Add([&](ActiveConsumable*) { heard.push_back("expired"); });
    consumable.Activate();
    Seconds(5);
    // Three seconds give two ticks, since the last second is reported as the end and not as a tick
    // of 0. Running for 5 seconds shows that nothing follows the expiry.
    EXPECT_EQ(heard, (std::vector<std::string>{"2", "1", "off", "expired"}));
  }
  {
    ActiveConsumable none(nullptr, 5);
    EXPECT_EQ(none.Id(), 0);
    // Without a row the 5 seconds passed in are ignored.
    EXPECT_EQ(none.RemainingTimeInSeconds(), 0);
    bool expired = false;
    none.OnConsumableExpired.Add([&](ActiveConsumable*) { expired = true; });
    none.Activate();
    Seconds(1.05);
    EXPECT_TRUE(expired) << "nothing left: the first tick expires it";
  }

  auto item = ItemOf(kBurrow);
  auto socket = SocketNamed("Socket_1");
  socket->AddItemToSocket(item);
  int effectOn = 0, effectOff = 0;
  socket->OnConsumableActivated.Add([&] { ++effectOn; });
  socket->OnConsumableExpired.Add([&] { ++effectOff; });
  item->ActivateConsumable(data, 3);
  // A borrowed pointer: the record gives up its hold on this consumable when the next one starts,
  // so later checks read the local flags and not the object.
  ActiveConsumable* first = item->GetActiveConsumable();
  bool firstExpired = false, firstOff = false;
  first->OnConsumableExpired.Add([&](ActiveConsumable*) { firstExpired = true; });
  first->OnConsumableDeactivated.Add([&](ActiveConsumable*) { firstOff = true; });
  Seconds(1.05);
  EXPECT_EQ(item->RemainingConsumableDurationInSeconds(), 2);
  // Ids 1 and 10 share a leading digit, which would expose a lookup that matches part of an id.
  item->ActivateConsumable(hub_->GameData().GetConsumableDataById(10), 4);
  EXPECT_TRUE(firstOff);
  EXPECT_FALSE(firstExpired) << "a replaced consumable does not expire";
  EXPECT_EQ(item->ActiveConsumableId(), 10) << "the id is matched exactly, not as a part";

  socket->RemoveCurrentItem();
  EXPECT_EQ(item->GetActiveConsumable(), nullptr);
  Seconds(3);
  // Taking the item out stopped the timer but kept the id and the 4 seconds, so the 3 seconds
  // outside cost nothing.
  EXPECT_EQ(item->RemainingConsumableDurationInSeconds(), 4) << "time passes only in a socket";
  socket->AddItemToSocket(item);
  ASSERT_NE(item->GetActiveConsumable(), nullptr);
  EXPECT_EQ(item->GetActiveConsumable()->Id(), 10);
  Seconds(4.05);
  EXPECT_EQ(item->GetActiveConsumable(), nullptr);
  EXPECT_EQ(item->ActiveConsumableId(), 0);
  EXPECT_EQ(item->RemainingConsumableDurationInSeconds(), 0);
  // Two activations plus the resume on the second placement. The expiry is counted once, as
  // neither the replacement nor the removal is an expiry.
  EXPECT_EQ(effectOn, 3);
  EXPECT_EQ(effectOff, 1);
}

TEST_F(ItemRecordTest, AConsumableBoostsOnlyTheVisitorsItTargets) {
  auto item = ItemOf(kBurrow);
  auto socket = SocketNamed("Socket_1");
  socket->AddItemToSocket(item);
  struct Case {
    int consumable;
    AnimalEnum::AnimalSpecies visitor;
    float factor;
  };
  for (const Case& c :
       {Case{1, kButterfly, 1.5f}, Case{1, kCaterpillar, 0}, Case{10, kCaterpillar, 3}}) {
    item->ActivateConsumable(hub_->GameData().GetConsumableDataById(c.consumable), 30);
    // Repointing sets the visitor without raising the events of a new visit, and the multiplier
    // reads just the current visitor.
    item->RepointCurrentAnimal(AnimalOf(c.visitor));
    EXPECT_FLOAT_EQ(item->GetConsumableMultiplier(), c.factor)
        << c.consumable << " on " << static_cast<int>(c.visitor);
  }
  item->StopActiveConsumable();
  EXPECT_FLOAT_EQ(item->GetConsumableMultiplier(), 0);
}

TEST_F(ItemRecordTest, PlacingPaysOutTheReplacedItemAndMovesAnItemFromItsOtherSocket) {
  auto first = SocketNamed("Socket_1");
  auto second = SocketNamed("Socket_2");
  auto burrow = ItemOf(kBurrow);
  auto moss = ItemOf(kMoss);
  first->AddItemToSocket(burrow);
  burrow->SetCurrentEcoPoints(30);
  burrow->SetItemLevel(2);
  burrow->SetActiveConsumableId(1);
  burrow->SetRemainingConsumableDurationInSeconds(9);
  double before = Balance();
  // Moving pays out the 30 points in the store, while level and consumable id travel with the
  // item.
  second->AddItemToSocket(burrow);
  EXPECT_EQ(first->CurrentItem(), nullptr) << "moved, not in both";
  EXPECT_EQ(second->CurrentItem(), burrow);
  EXPECT_EQ(burrow->CurrentSocket(), second);
  EXPECT_EQ(Balance() - before, 30);
  EXPECT_EQ(burrow->ItemLevel(), 2);
  EXPECT_EQ(burrow->ActiveConsumableId(), 1);

  burrow->SetCurrentEcoPoints(25);
  before = Balance();
  second->AddItemToSocket(moss);
  EXPECT_EQ(Balance() - before, 25) << "the replaced item's store goes to the player";
  EXPECT_FALSE(burrow->IsCurrentlyInSocket());
  EXPECT_EQ(burrow->CurrentSocket(), nullptr);
  // The store must be emptied along with the payout, or the same 25 points could be paid again at
  // the next placement.
  EXPECT_EQ(burrow->CurrentEcoPoints(), 0);
}

TEST_F(ItemRecordTest, LaterSocketGroupsOfferTheEarlierSortsAndNoSortIsBothLockedAndOpen) {
  auto socket = SocketNamed("Socket_1");
  // The row is copied before its allowed items change, so other holders of the original row are
  // unaffected.
  auto row = std::make_shared<GameData::SocketData>(*socket->Settings());
  row->AllowedItems = {GameData::AllowedItemsData{1, {kBurrow}},
                       GameData::AllowedItemsData{3, {kBurrow, kMoss}}};
  socket->UpdateSettings(row);
  struct Case {
    int treeLevel;
    std::size_t allowed, unlocked, locked;
  };
  // At tree level 0 both sorts are locked, at 1 the burrow opens, and at 3 both are open. The
  // burrow stands in both groups but counts once, so unlocked and locked add up to 2 each time.
  for (const Case& c : {Case{0, 0, 0, 2}, Case{1, 1, 1, 1}, Case{3, 2, 2, 0}}) {
    Tree()->SetTreeLevel(c.treeLevel);
    const auto* sorts = socket->GetCurrentlyAllowedItemSorts();
    EXPECT_EQ(sorts ? sorts->size() : 0, c.allowed) << c.treeLevel;
    std::vector<std::shared_ptr<ItemRecord>> unlocked;
    std::map<std::shared_ptr<ItemRecord>, int> locked;
    socket->GetItemRecordsForTreeLevel(c.treeLevel, &unlocked, &locked);
    EXPECT_EQ(unlocked.size(), c.unlocked) << c.treeLevel;
    EXPECT_EQ(locked.size(), c.locked) << c.treeLevel;
  }
  std::map<std::shared_ptr<ItemRecord>, int> locked;
  socket->GetItemRecordsForTreeLevel(0, nullptr, &locked);
  // The burrow is listed at levels 1 and 3, and the lower one must win.
  EXPECT_EQ(locked[ItemOf(kBurrow)], 1) << "a sort keeps the first level that opens it";
  std::vector<std::shared_ptr<ItemRecord>> all;
  socket->GetRecordsForAllAllowedItems(all);
  EXPECT_EQ(all.size(), 2u);
}

TEST_F(ItemRecordTest, TheVersionUpdateRepointsRecordsAndAddsNewRowsOnce) {
  const auto burrow = ItemOf(kBurrow);
  const std::string guid = burrow->Guid();
  ASSERT_EQ(ItemManager::Instance().Records().size(), 2u);
  auto rows = hub_->GameData().Items();
  // A changed copy takes the old row's place, so the new cost can reach the record only if the
  // update points it at the new row.
  auto renamed = std::make_shared<GameData::ItemData>(*rows[0]);
  renamed->Costs = 75;
  rows[0] = renamed;
  rows.push_back(Item("Grass", ItemEnum::ItemSort::Grass, {{kButterfly, 1}}));
  hub_->GameData().SetItems(rows);
  hub_->GameData().Config()->JsonVersions->ItemsVersion += 1;
  const int version = hub_->GameData().Config()->JsonVersions->ItemsVersion;
  // Initialize does its work once until Shutdown, so without this call the new version would not
  // be looked at.
  ItemManager::Instance().Shutdown();
  ItemManager::Instance().Initialize();
  EXPECT_EQ(ItemManager::Instance().Records().size(), 3u);
  // The same GUID proves that the record was kept and given the new row, not replaced; the third
  // record is the added grass row.
  EXPECT_EQ(ItemOf(kBurrow)->Guid(), guid);
  EXPECT_EQ(ItemOf(kBurrow)->Settings()->Costs, 75);
  EXPECT_EQ(ItemManager::Instance().ItemRDB()->DataVersion(), version);

  // A version 5 lower than the stored one must neither reduce it nor add records again.
  hub_->GameData().Config()->JsonVersions->ItemsVersion = version - 5;
  ItemManager::Instance().Shutdown();
  ItemManager::Instance().Initialize();
  EXPECT_EQ(ItemManager::Instance().ItemRDB()->DataVersion(), version) << "only ever rises";
  EXPECT_EQ(ItemManager::Instance().Records().size(), 3u);
}

}  // namespace
}  // namespace Orlin::GameLogic::Testing
