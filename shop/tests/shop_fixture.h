// The backend hub on the local services and the game's content pack, with a tree and the
// animals the content's offers and packages name, for the shop's tests.
#pragma once

#include <string>
#include <vector>

#include "backend/hub/tests/hub_fixture.h"
#include "engine/testing/source_dirs.h"
#include "shop/shop_module.h"
#include "world/managers/progress_managers.h"
#include "world/player/local_player.h"

namespace Orlin::Shop::Testing {

namespace svc = engine::services;

class ShopTest : public Backend::Testing::HubTest {
 protected:
  static constexpr double kNextLevelPoints = 1000;

  ShopTest() {
    services_.Restart(engine::testing::ProjectSourceDir() / "content" / "backend");
    auto tree = std::make_shared<GameData::TreeData>();
    tree->Name = "Oak";
    for (auto [level, points] : {std::pair{1, 100.0}, {2, kNextLevelPoints}}) {
      GameData::UpdateSteps step;
      step.Active = true;
      step.Level = level;
      step.PointsRequired = points;
      tree->TreeUpdateSteps.push_back(step);
    }
    auto record = std::make_shared<GameLogic::TreeRecord>(tree);
    record->SetTreeLevel(1);
    GameLogic::TreeManager::Instance().SetCurrentTree(record);
    for (int species : {101, 210, 400, 515}) {
      auto row = std::make_shared<GameData::AnimalData>();
      row->Species = static_cast<GameData::AnimalEnum::AnimalSpecies>(species);
      GameLogic::AnimalManager::Instance().AnimalRDB()->Add(
          std::make_shared<GameLogic::AnimalRecord>(row));
    }
  }
  ~ShopTest() override {
    DestroyHub();
    GameLogic::TreeManager::Instance().SetCurrentTree(nullptr);
    GameLogic::AnimalManager::Instance().AnimalRDB()->Clear();
  }

  // Starts the hub and steps until the game data, the catalogue, the stores and the offers are
  // there.
  void Ready() {
    StartHub();
    RunUntilReady();
    for (int i = 0;
         i < 10 && !(Shop().OffersData() && Shop().GetStore("REWARD_CONSUMABLES").size()); ++i)
      app_.Step();
    ASSERT_EQ(readyCount_, 1);
    ASSERT_TRUE(Shop().OffersData());
    ASSERT_NE(Shop().GetCatalogItem("CONSUMABLE_1"), nullptr);
  }
  // A new process on the same data: the hub and the services go (nothing confirmed, no answer
  // still on its way is delivered), new ones start and the hub is ready again.
  void RestartProcess() {
    DestroyHub();
    readyCount_ = 0;
    services_.Restart();
    Ready();
  }
  void Frames(int n = 3) { app_.Step(n); }

  IShopModule& Shop() { return hub_->Shop(); }
  const std::string& Player() { return services_.backend->Local().PlayerId(); }
  std::int64_t ServerAcorns() { return services_.backend->Local().State().Balance(Player(), "HC"); }
  void GiveServerAcorns(std::int64_t amount) {
    services_.backend->Local().State().AddBalance(Player(), "HC", amount);
    hub_->User().GetInventory();
    Frames();
  }
  double LocalAcorns() { return hub_->Player().HardCurrency().Current(); }
  double EcoPoints() { return GameLogic::LocalPlayer::Instance().EcoPoints(); }
  int ServerUses(const std::string& itemId) {
    int uses = 0;
    for (const auto& item : services_.backend->Local().State().Inventory(Player()))
      if (item.itemId == itemId) uses += item.remainingUses.value_or(0);
    return uses;
  }
  int Visits(int species) {
    return GameLogic::AnimalManager::Instance()
        .GetRecordForAnimalSpecies(static_cast<GameData::AnimalEnum::AnimalSpecies>(species))
        ->Visits();
  }
  std::size_t Completed() const { return services_.EventCount("transaction_completed"); }

  // Buys for golden acorns and steps until the answer; the error's report or "ok".
  std::string Buy(const std::string& item, int price, PurchaseType type = PurchaseType::Offer) {
    std::string outcome = "<no answer>";
    Shop().Purchase(
        item, "HC", price, type, [&](const svc::PurchaseResult&) { outcome = "ok"; },
        [&](const svc::BackendError& e) { outcome = e.name; });
    Frames();
    return outcome;
  }
};

}  // namespace Orlin::Shop::Testing
