#include <gtest/gtest.h>

#include "shop/tests/shop_fixture.h"
#include "world/inventory/inventory_manager.h"
#include "world/time/orlin_time_manager.h"

namespace Orlin::Shop::Testing {
namespace {

// The "HC" price of today's offer of that item; -1 when it is not on offer.
int OfferPrice(const DailyOffersData& offers, const std::string& itemId) {
  for (const auto* list : {&offers.AnimalOffers, &offers.ConsumableOffers}) {
    for (const OfferData& offer : *list) {
      if (offer.ItemId == itemId) return static_cast<int>(offer.VirtualCurrencyPrices.at("HC"));
    }
  }
  return -1;
}

TEST_F(ShopTest, GoldenAcornPurchasesGrantWhatTheyBring) {
  Ready();
  GiveServerAcorns(100);  // 150 in all
  ASSERT_EQ(LocalAcorns(), 150);
  std::vector<std::string> consumables;
  const auto onConsumable = ShopModule::UpdateConsumable.Add(
      [&](const svc::ItemInstance& instance) { consumables.push_back(instance.itemId); });
  std::vector<std::string> offersUpdated;
  Shop().OnUpdateOffers().Add([&](const std::string& id) { offersUpdated.push_back(id); });

  // A consumable: into the backend's inventory and the cached one, both balances lowered.
  EXPECT_EQ(Buy("CONSUMABLE_1", 10, PurchaseType::Consumable), "ok");
  EXPECT_EQ(ServerUses("CONSUMABLE_1"), 1);
  EXPECT_EQ(GameLogic::InventoryManager::Instance().GetConsumableAmountById(1), 1);
  EXPECT_EQ(consumables, std::vector<std::string>{"CONSUMABLE_1"});
  EXPECT_EQ(ServerAcorns(), 140);
  EXPECT_EQ(LocalAcorns(), 140);
  ASSERT_EQ(Completed(), 1u);
  EXPECT_EQ(
      Describe(services_.analytics->Events().back().parameters),
      (std::vector<std::string>{"type_id=Consumable", "pack_id=CONSUMABLE_1", "type_amount=#1"}));

  // An eco pack: its eco points (next level's points times "Multiplier" 4), the instance used.
  const double eco = EcoPoints();
  EXPECT_EQ(Buy("ECO_PACK_2", 35, PurchaseType::SoftCurrencyPurchase), "ok");
  EXPECT_EQ(EcoPoints(), eco + 4 * kNextLevelPoints);
  EXPECT_EQ(ServerUses("ECO_PACK_2"), 0);
  EXPECT_EQ(LocalAcorns(), 105);

  // An animal offer: a visit per animal of its bundle, once a day.
  const int price = OfferPrice(*Shop().OffersData(), "OFFER_ANIMAL_101");
  ASSERT_GT(price, 0);
  EXPECT_EQ(Buy("OFFER_ANIMAL_101", price), "ok");
  EXPECT_EQ(Visits(101), 3);
  EXPECT_EQ(offersUpdated, std::vector<std::string>{"OFFER_ANIMAL_101"});
  EXPECT_EQ(Buy("OFFER_ANIMAL_101", price), "ItemNotAvailable");
  EXPECT_EQ(Visits(101), 3);
  EXPECT_EQ(LocalAcorns(), 105 - price);
  EXPECT_EQ(ServerAcorns(), 105 - price);
  EXPECT_EQ(Completed(), 3u);
  ShopModule::UpdateConsumable.Remove(onConsumable);
}

TEST_F(ShopTest, RefusedPurchasesChangeNoBalanceAndReportNothing) {
  StartHub();
  // Before the catalogue is there nothing is sent, so nothing can be paid.
  EXPECT_EQ(Buy("CONSUMABLE_1", 10), "ItemNotFound");
  EXPECT_EQ(services_.backend->Count("PurchaseItem"), 0u);
  RunUntilReady();
  Frames();

  struct Case {
    const char* item;
    int price;
    const char* error;
  };
  const Case cases[] = {
      {"CONSUMABLE_1", 9, "WrongPrice"},         // the server prices it
      {"ECO_PACK_3", 80, "InsufficientFunds"},   // 50 acorns only
      {"HC_PACK_1", 0, "WrongVirtualCurrency"},  // sold for real money
      {"NOT_IN_THE_CATALOGUE", 1, "ItemNotFound"},
  };
  const double eco = EcoPoints();
  for (const Case& c : cases) EXPECT_EQ(Buy(c.item, c.price), c.error) << c.item;
  EXPECT_EQ(services_.backend->Count("PurchaseItem"), 3u);  // the last one never left
  EXPECT_EQ(ServerAcorns(), 50);
  EXPECT_EQ(LocalAcorns(), 50);
  EXPECT_EQ(EcoPoints(), eco);
  EXPECT_EQ(Completed(), 0u);
}

TEST_F(ShopTest, AFreeEcoOfferPaysOutOnlyWhenTheServerGaveIt) {
  Ready();
  const double eco = EcoPoints();
  std::vector<double> acornChanges;
  const auto onCurrency = ShopModule::UpdateCurrency.Add([&](Backend::CurrencyType type, double v) {
    if (type == Backend::CurrencyType::HardCurrency) acornChanges.push_back(v);
  });
  EXPECT_EQ(Buy("FREE_ECO_OFFER_1", 0, PurchaseType::Free_Offer), "ok");
  EXPECT_EQ(EcoPoints(), eco + kNextLevelPoints);
  EXPECT_EQ(acornChanges, std::vector<double>{-0.0});
  // Again within the cooldown: the server refuses, nothing is paid out.
  EXPECT_EQ(Buy("FREE_ECO_OFFER_1", 0, PurchaseType::Free_Offer), "ItemNotAvailable");
  EXPECT_EQ(EcoPoints(), eco + kNextLevelPoints);
  EXPECT_EQ(Completed(), 1u);
  // After the cooldown on the backend's clock it is free again.
  app_.WallClock().AdvanceSeconds(
      static_cast<double>(services_.backend->Local().Content().FreeOfferCooldownSeconds()));
  EXPECT_EQ(Buy("FREE_ECO_OFFER_1", 0, PurchaseType::Free_Offer), "ok");
  EXPECT_EQ(EcoPoints(), eco + 2 * kNextLevelPoints);
  EXPECT_EQ(LocalAcorns(), 50);
  ShopModule::UpdateCurrency.Remove(onCurrency);
}

TEST_F(ShopTest, DailyOffersRerollByTheTableAndAPaidRerollIsNeverPaidTwice) {
  Ready();
  GiveServerAcorns(100);
  const auto offers = Shop().OffersData();
  EXPECT_EQ(offers->CurrentRerolls, 0);
  ASSERT_EQ(offers->AnimalOffers.size(), 3u);
  ASSERT_EQ(offers->ConsumableOffers.size(), 2u);
  for (const OfferData& offer : offers->AnimalOffers) {
    EXPECT_EQ(offer.ItemId.rfind("OFFER_ANIMAL_", 0), 0u) << offer.ItemId;
    EXPECT_GT(offer.VirtualCurrencyPrices.at("HC"), 0u);
    EXPECT_EQ(offer.Available, 1);
    EXPECT_FALSE(offer.IsSoldOut());
  }

  const auto rerolled = [&](auto call) {
    std::string outcome = "<no answer>";
    call([&](const svc::FunctionResult&) { outcome = "ok"; },
         [&](const svc::BackendError& e) { outcome = e.name; });
    Frames(4);
    return outcome;
  };
  const auto payAndReroll = [&] {
    return rerolled([&](auto ok, auto fail) { Shop().PayAndRerollDailyOffers(ok, fail); });
  };

  // The table: a video first, then REROLL_1 and REROLL_2 for acorns, then no more.
  ASSERT_TRUE(Shop().NextReroll());
  EXPECT_EQ(Shop().NextReroll()->Type, DailyOfferRerollType::Video);
  EXPECT_EQ(payAndReroll(), "ItemNotAvailable");  // a video is not paid for
  EXPECT_EQ(rerolled([&](auto ok, auto fail) { Shop().RerollDailyOffers(1, ok, fail); }), "ok");
  EXPECT_EQ(Shop().OffersData()->CurrentRerolls, 1);
  EXPECT_EQ(offers->CurrentRerolls, 0);  // a holder of the old offers keeps them

  ASSERT_EQ(Shop().NextReroll()->Name, "REROLL_1");
  EXPECT_EQ(payAndReroll(), "ok");
  EXPECT_EQ(Shop().OffersData()->CurrentRerolls, 2);
  EXPECT_EQ(ServerAcorns(), 145);

  // The reroll fails after REROLL_2 was paid for: the next try uses the bought item.
  ASSERT_EQ(Shop().NextReroll()->Name, "REROLL_2");
  services_.backend->Fail("ExecuteFunction/RerollDailyOffers", 2, 1);
  EXPECT_EQ(payAndReroll(), "ConnectionError");
  EXPECT_EQ(ServerAcorns(), 135);
  EXPECT_EQ(Shop().OffersData()->CurrentRerolls, 2);
  EXPECT_EQ(payAndReroll(), "ok");
  EXPECT_EQ(Shop().OffersData()->CurrentRerolls, 3);
  EXPECT_EQ(ServerAcorns(), 135);
  EXPECT_EQ(LocalAcorns(), 135);
  EXPECT_EQ(services_.backend->Count("PurchaseItem"), 2u);
  EXPECT_EQ(ServerUses("REROLL_2"), 0);

  EXPECT_FALSE(Shop().NextReroll());
  EXPECT_EQ(payAndReroll(), "ItemNotAvailable");
  EXPECT_EQ(ServerAcorns(), 135);
}

TEST_F(ShopTest, TheOffersRenewWhenTheGameClockPassesIntoTheNextDay) {
  Ready();
  GameLogic::OrlinTimeManager& gameClock = GameLogic::OrlinTimeManager::Instance();
  gameClock.Initialize();
  Frames();
  ASSERT_TRUE(gameClock.IsInitialized());
  Shop().RerollDailyOffers(1, nullptr, nullptr);
  Frames();
  ASSERT_EQ(Shop().OffersData()->CurrentRerolls, 1);
  const double drawnFor = Shop().OffersData()->Date;

  EXPECT_FALSE(Shop().RenewDailyOffersOnNewDay(gameClock.CurrentTime()));  // notes today
  const double toMidnight = static_cast<double>(gameClock.LastDateTimeOfToday().Ticks() -
                                                gameClock.CurrentTime().Ticks()) /
                            1e7;
  // The backend's clock and the game clock move on together, to a minute before midnight and
  // then well into the next day.
  app_.WallClock().AdvanceSeconds(toMidnight - 60);
  app_.RealClock().Advance(toMidnight - 60);
  EXPECT_FALSE(Shop().RenewDailyOffersOnNewDay(gameClock.CurrentTime()));
  app_.WallClock().AdvanceSeconds(3600);
  app_.RealClock().Advance(3600);
  EXPECT_TRUE(Shop().RenewDailyOffersOnNewDay(gameClock.CurrentTime()));
  EXPECT_FALSE(Shop().RenewDailyOffersOnNewDay(gameClock.CurrentTime()));  // asked once
  Frames();
  EXPECT_EQ(Shop().OffersData()->CurrentRerolls, 0);
  EXPECT_GT(Shop().OffersData()->Date, drawnFor);
  gameClock.Shutdown();
}

}  // namespace
}  // namespace Orlin::Shop::Testing
