// The economy's tests: the world tests' started game with small item, animal, socket and
// consumable tables of their own, and the fixture bundles (a tree with one socket, a burrow and a
// butterfly) under the test folder's StreamingAssets.
#pragma once

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "backend/gamedata/game_random.h"
#include "backend/hub/backend_manager.h"
#include "engine/core/application.h"
#include "engine/testing/source_dirs.h"
#include "world/animals/animal_manager.h"
#include "world/items/item_manager.h"
#include "world/mole/mole_manager.h"
#include "world/player/local_player.h"
#include "world/tests/world_fixture.h"
#include "world/trees/tree_manager.h"

namespace Orlin::GameLogic::Testing {

using GameData::AnimalEnum;
using GameData::ItemEnum;

// Derived tests start with the game loaded, so they can use the managers and the helpers below at
// once. Both item sorts attract the butterfly, and both sockets accept both sorts.
class EconomyTest : public WorldTest {
 protected:
  static constexpr auto kBurrow = ItemEnum::ItemSort::Burrow;
  static constexpr auto kMoss = ItemEnum::ItemSort::Moss;
  static constexpr auto kButterfly = AnimalEnum::AnimalSpecies::Butterfly_V1;
  static constexpr auto kCaterpillar = AnimalEnum::AnimalSpecies::Caterpillar_V1;

  // The order matters: the hub has to be ready before its tables are replaced, and the tables, the
  // seed and the data path have to be set before Load starts the game on them.
  EconomyTest() {
    StartHub();
    RunUntilReady();
    GameData::IGameDataModule& data = hub_->GameData();
    data.SetItems(
        {Item("Burrow", kBurrow, {{kButterfly, 1}}), Item("Moss", kMoss, {{kButterfly, 1}})});
    data.SetAnimals({Animal("Butterfly_V1", kButterfly, AnimalEnum::AnimalType::Insect),
                     Animal("Caterpillar_V1", kCaterpillar, AnimalEnum::AnimalType::Rodent)});
    data.SetSockets({Socket(1, "Socket_1"), Socket(2, "Socket_2")});
    // Consumable 1 boosts by 150 percent and is limited to the butterfly, while 10 boosts by 300
    // percent and has no target list because it applies to all.
    data.SetConsumableDatas({Consumable(1, 150, GameData::ConsumableTargetType::AnimalFamily,
                                        {static_cast<int>(kButterfly)}),
                             Consumable(10, 300, GameData::ConsumableTargetType::All, {})});
    data.Config()->SetupData->TapToHarvestThreshold = 0.5f;
    // A fixed seed makes the random draws repeat from run to run.
    GameData::GameRandom::Seed(7);
    // The data path belongs to the whole application, so the old value is kept here and put back
    // by the destructor. Otherwise later tests in the process would look in this folder.
    previousDataPath_ = engine::Application::DataPath();
    engine::Application::SetDataPath((engine::testing::TestSourceDir() / "fixture").string());
    EXPECT_TRUE(StartClock());
    LocalPlayer::Instance().Load();
  }
  ~EconomyTest() override {
    // Shuts the player down while the fixture's data path is still set.
    LocalPlayer::Instance().Shutdown();
    engine::Application::SetDataPath(previousDataPath_);
  }

  // Capacity 0 at level 0, 100 at level 1, 200 at level 2 (from tree level 2); costs 50.
  static std::shared_ptr<GameData::ItemData> Item(
      const std::string& name, ItemEnum::ItemSort sort,
      std::vector<GameData::AnimalProbabilityData> animals) {
    auto row = std::make_shared<GameData::ItemData>();
    row->Name = name;
    row->Active = true;
    row->Sort = sort;
    row->Type = ItemEnum::ItemType::Root;
    row->Costs = 50;
    // Levels in ascending order from 0. Only level 2 asks for a tree level, so a test can reach
    // the capacity of 100 without growing the tree.
    row->Levels = {Level(0, 0, 0), Level(1, 100, 0), Level(2, 200, 2)};
    row->Animals = {GameData::ItemAnimalData{0, std::move(animals)}};
    return row;
  }
  // The upgrade costs are 10 at each level, apart from the 50 that the item itself costs.
  static GameData::ItemLevelData Level(int level, double capacity, int treeLevel) {
    GameData::ItemLevelData data;
    data.Level = level;
    data.Capacity = capacity;
    data.UpgradeCosts = 10;
    data.RequiredTreeLevel = treeLevel;
    return data;
  }
  // 10 points a tick for 3 s at level 0, 20 at level 1; 10 visits to the next level.
  static std::shared_ptr<GameData::AnimalData> Animal(const std::string& name,
                                                      AnimalEnum::AnimalSpecies species,
                                                      AnimalEnum::AnimalType type) {
    auto row = std::make_shared<GameData::AnimalData>();
    row->Name = name;
    row->Active = true;
    row->Species = species;
    row->Type = type;
    row->EcoPointsData = {GameData::PointData{10, 10, 5, 3}, GameData::PointData{10, 20, 5, 3}};
    return row;
  }
  static std::shared_ptr<GameData::SocketData> Socket(int id, const std::string& name) {
    auto row = std::make_shared<GameData::SocketData>();
    row->ID = id;
    row->Name = name;
    // Both sorts are allowed, so a test can put either item into either socket.
    row->AllowedItems = {GameData::AllowedItemsData{0, {kBurrow, kMoss}}};
    return row;
  }
  static std::shared_ptr<GameData::ConsumableData> Consumable(int id, int percent,
                                                              GameData::ConsumableTargetType type,
                                                              std::vector<int> targets) {
    auto row = std::make_shared<GameData::ConsumableData>();
    row->ID = id;
    row->Time = 60;
    row->BoostPercentage = percent;
    row->TargetType = type;
    row->Targets = std::move(targets);
    return row;
  }

  static std::shared_ptr<TreeRecord> Tree() { return TreeManager::Instance().CurrentTree(); }
  static std::shared_ptr<ItemRecord> ItemOf(ItemEnum::ItemSort sort) {
    return ItemManager::Instance().GetRecordForItemSort(sort);
  }
  static std::shared_ptr<AnimalRecord> AnimalOf(AnimalEnum::AnimalSpecies species) {
    return AnimalManager::Instance().GetRecordForAnimalSpecies(species);
  }
  // The current tree's socket record of that row (made when missing).
  std::shared_ptr<SocketRecord> SocketNamed(const std::string& name) {
    auto row = hub_->GameData().GetSocketByName(name);
    // Needs a loaded current tree and a name from the socket table, here Socket_1 or Socket_2.
    auto socket = Tree()->Sockets()->LoadOrCreate(row);
    Tree()->AddSocket(socket);
    return socket;
  }
  static double Balance() { return LocalPlayer::Instance().EcoPoints(); }

  // Starts a mole reward of the type and value (a MoleRewards row of its own, running 600 s) as a
  // watched video does.
  void MoleReward(GameData::MoleRewardsType type, int value) {
    // A copy of the list: the new row is appended to it and the whole list is then handed back to
    // the game data.
    auto rows = hub_->GameData().MoleRewardsDatas();
    auto row = std::make_shared<GameData::MoleRewardsData>();
    // One more than the number of rows, so 3 after two rows. It stays unique as long as the ids
    // present run from 1 without gaps.
    row->ID = static_cast<int>(rows.size()) + 1;
    row->Type = type;
    row->Time = 600;
    row->RewardValue = value;
    rows.push_back(row);
    // The table gets the row before the reward starts, because EndMoleReward finds a running
    // reward's type by looking its id up.
    hub_->GameData().SetMoleRewardsDatas(rows);
    MoleManager::Instance().ActivateBooster(row);
  }
  // Lets the running mole rewards of the type run out (all of them without a type).
  static void EndMoleReward(std::optional<GameData::MoleRewardsType> type = std::nullopt) {
    MoleManager& mole = MoleManager::Instance();
    // Without a mole there is nothing running, and the call does nothing.
    if (!mole.CurrentMole()) return;
    // Taken by reference, so that the times written below reach the mole's own map.
    auto& running = mole.CurrentMole()->GetActiveMoleBoosters();
    for (const int id : running.Keys()) {
      const auto row = mole.GetMoleRewardById(id);
      // Sets the time left to its last second and does not erase the entry, so the reward ends
      // through the mole's own tick. With a type given, an id whose row is not found is passed
      // over; without one it ends too.
      if (!type || (row && row->Type == *type)) running.At(id) = 1;
    }
    // One tick after the loop, so all the chosen rewards end together.
    mole.CurrentMole()->HandleMoleBoosterTick();
  }

 private:
  // The data path to restore when the test is over.
  std::string previousDataPath_;
};

}  // namespace Orlin::GameLogic::Testing
