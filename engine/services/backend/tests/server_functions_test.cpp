/*
 * Tests the server's rules for purchases, claims, offers and tree upgrades through the backend's
 * public calls. Each ServerRulesTest starts logged in to a new account with 100 acorns ("HC"), and
 * the sums in the tests count from there. Time-bound rules are driven by moving the app's wall
 * clock, which the backend reads. A refusal takes one of three forms: a BackendError for the call,
 * a script error in the FunctionResult, or an "error" key in its result. After a refusal the tests
 * also check that balance and items did not move.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "engine/services/backend/backend_content.h"
#include "engine/services/backend/server_functions.h"
#include "engine/services/backend/tests/backend_fixture.h"

namespace engine::services::testing {
namespace {

using nlohmann::json;

class ServerRulesTest : public BackendTest {
 protected:
  ServerRulesTest() { player_ = Login(); }

  // The operator[] gives 0 when the inventory has no such currency, so a missing balance fails a
  // comparison instead of throwing.
  std::int64_t Acorns() { return Inventory().virtualCurrency["HC"]; }
  // The uses of the first instance of the item. None means either that the player does not hold it
  // or that the instance has no use count.
  std::optional<int> Uses(const std::string& itemId) {
    for (const ItemInstance& item : Inventory().inventory) {
      if (item.itemId == itemId) return item.remainingUses;
    }
    return std::nullopt;
  }
  void NextDay() { app_.WallClock().AdvanceSeconds(86400); }

  std::string player_;
};

TEST_F(ServerRulesTest, RefusedPurchasesChangeNothing) {
  struct Case {
    std::string item;
    int price;
    BackendErrorCode code;
  };
  // The right price of CONSUMABLE_2 is 30. SHOP_PACKAGE_1 is not sold for "HC" at all, and
  // reward_tier_1 has the right price of 0 but no claim behind it. A negative price is refused as
  // a bad argument, before it could turn a debit into a credit.
  const Case cases[] = {
      {"CONSUMABLE_2", 29, BackendErrorCode::WrongPrice},
      {"CONSUMABLE_2", 0, BackendErrorCode::WrongPrice},
      {"NO_SUCH_ITEM", 1, BackendErrorCode::ItemNotFound},
      {"SHOP_PACKAGE_1", 0, BackendErrorCode::WrongVirtualCurrency},
      {"reward_tier_1", 0, BackendErrorCode::ClaimNotRecorded},
      {"reward_tier_1", 5, BackendErrorCode::WrongPrice},
      {"CONSUMABLE_2", -30, BackendErrorCode::InvalidParams},
  };
  for (const Case& c : cases) {
    const Answer<PurchaseResult> bought = Buy(c.item, c.price);
    ASSERT_TRUE(bought.error) << c.item << " at " << c.price;
    EXPECT_EQ(bought.error->code, c.code) << c.item << " at " << c.price;
  }
  const InventoryResult inventory = Inventory();
  EXPECT_TRUE(inventory.inventory.empty());
  EXPECT_EQ(inventory.virtualCurrency.at("HC"), 100);
}

TEST_F(ServerRulesTest, PurchaseBeyondTheBalanceFailsAndLeavesEverythingAsItWas) {
  // Three purchases at 30 take the balance from 100 to 10. Their 3 uses each add up to 9 on one
  // instance, which Uses would not show if every purchase made its own.
  for (int i = 0; i < 3; ++i) ASSERT_TRUE(Buy("CONSUMABLE_2", 30).value);
  ASSERT_EQ(Acorns(), 10);
  ASSERT_EQ(Uses("CONSUMABLE_2"), 9);

  const Answer<PurchaseResult> refused = Buy("CONSUMABLE_2", 30);
  ASSERT_TRUE(refused.error);
  EXPECT_EQ(refused.error->code, BackendErrorCode::InsufficientFunds);
  EXPECT_EQ(Acorns(), 10);
  EXPECT_EQ(Uses("CONSUMABLE_2"), 9);
}

TEST_F(ServerRulesTest, PaidDebitAndBoughtItemsSurviveARestart) {
  const Answer<PurchaseResult> bought = Buy("CONSUMABLE_2", 30);
  ASSERT_TRUE(bought.value);
  ASSERT_EQ(bought.value->items.size(), 1u);
  // One purchase brings 3 uses.
  EXPECT_EQ(bought.value->items[0].remainingUses, 3);

  Restart();
  // The login is not carried over to the new backend, so the player has to log in again before the
  // inventory can be read.
  ASSERT_EQ(Login(), player_);
  EXPECT_EQ(Acorns(), 70);
  EXPECT_EQ(Uses("CONSUMABLE_2"), 3);
}

TEST_F(ServerRulesTest, ConsumingUsesUpAnInstance) {
  const Answer<PurchaseResult> bought = Buy("CONSUMABLE_2", 30);
  ASSERT_TRUE(bought.value);
  // Consuming goes by the instance id from the purchase, not by the item id.
  const std::string instance = bought.value->items[0].itemInstanceId;

  Answer<ConsumeResult> used;
  backend_->ConsumeItem(instance, 2, used.OnResult(), used.OnError());
  Wait(used);
  ASSERT_TRUE(used.value);
  EXPECT_EQ(used.value->remainingUses, 1);

  // Asks for 2 with 1 left. The refusal takes nothing, so the remaining use can still be spent
  // below.
  Answer<ConsumeResult> tooMany;
  backend_->ConsumeItem(instance, 2, tooMany.OnResult(), tooMany.OnError());
  Wait(tooMany);
  ASSERT_TRUE(tooMany.error);
  EXPECT_EQ(tooMany.error->code, BackendErrorCode::NoRemainingUses);

  Answer<ConsumeResult> last;
  backend_->ConsumeItem(instance, 1, last.OnResult(), last.OnError());
  Wait(last);
  ASSERT_TRUE(last.value);
  EXPECT_FALSE(Uses("CONSUMABLE_2")) << "an instance without uses leaves the inventory";

  // Once the last use is gone the instance no longer exists, so the error is ItemNotFound and no
  // longer NoRemainingUses.
  Answer<ConsumeResult> gone;
  backend_->ConsumeItem(instance, 1, gone.OnResult(), gone.OnError());
  Wait(gone);
  ASSERT_TRUE(gone.error);
  EXPECT_EQ(gone.error->code, BackendErrorCode::ItemNotFound);
}

TEST_F(ServerRulesTest, TaskRewardIsGrantedOncePerPeriod) {
  const FunctionResult first = Run("ClaimTaskReward", json{{"taskId", 1}});
  ASSERT_TRUE(first.result);
  EXPECT_EQ(*first.result, (json{{"hcDiff", 25}, {"taskId", 1}}));

  const FunctionResult second = Run("ClaimTaskReward", json{{"taskId", 1}});
  ASSERT_TRUE(second.result);
  EXPECT_TRUE(second.result->contains("error"));
  // A refused claim still carries the amount, as 0, so a caller that adds hcDiff adds nothing.
  EXPECT_EQ(second.result->at("hcDiff"), 0);
  // The claim credits the acorns itself, 100 + 25, with no purchase needed.
  EXPECT_EQ(Acorns(), 125);

  // Task 1 is daily, task 2 weekly (the fixture's newest Tasks table).
  ASSERT_FALSE(Run("ClaimTaskReward", json{{"taskId", 2}}).result->contains("error"));
  NextDay();
  EXPECT_FALSE(Run("ClaimTaskReward", json{{"taskId", 1}}).result->contains("error"));
  // One day later the daily task is open again, while the weekly one is still claimed.
  EXPECT_TRUE(Run("ClaimTaskReward", json{{"taskId", 2}}).result->contains("error"));
  EXPECT_TRUE(Run("ClaimTaskReward", json{{"taskId", 99}}).result->contains("error"));
}

// The mole's acorn reward (fixture: reward 4 of tier 1, cooldowns of 600 and 300 s).
TEST_F(ServerRulesTest, TheMolesAcornRewardIsGrantedOncePerShortestCooldown) {
  // Only reward 4 pays acorns; other ids are refused with an "error" key and record no claim.
  for (const int id : {1, 99}) {
    const FunctionResult refused = Run("ClaimMoleReward", json{{"rewardId", id}});
    ASSERT_TRUE(refused.result) << id;
    EXPECT_TRUE(refused.result->contains("error")) << "only the acorn reward, " << id;
  }
  const FunctionResult first = Run("ClaimMoleReward", json{{"rewardId", 4}});
  ASSERT_TRUE(first.result);
  EXPECT_EQ(*first.result, (json{{"rewardId", 4}, {"itemId", "reward_tier_1"}}));
  // Unlike a task, this claim pays nothing by itself. It opens one purchase of the tier at price
  // 0, and that purchase brings the 25 acorns.
  ASSERT_TRUE(Buy("reward_tier_1", 0).value);
  EXPECT_EQ(Acorns(), 125);
  EXPECT_TRUE(Buy("reward_tier_1", 0).error) << "one claim, one tier";

  // The shorter cooldown, 300 s, decides: 299 s after the claim is too early, and the 2 s added
  // below make 301.
  app_.WallClock().AdvanceSeconds(299);
  EXPECT_TRUE(Run("ClaimMoleReward", json{{"rewardId", 4}}).result->contains("error"));
  // The refused claim has opened no purchase either.
  EXPECT_TRUE(Buy("reward_tier_1", 0).error);
  app_.WallClock().AdvanceSeconds(2);
  EXPECT_FALSE(Run("ClaimMoleReward", json{{"rewardId", 4}}).result->contains("error"));
  ASSERT_TRUE(Buy("reward_tier_1", 0).value);
  EXPECT_EQ(Acorns(), 150);
  // A missing argument is a script error, while a refused claim is a normal result with an "error"
  // key.
  EXPECT_TRUE(Run("ClaimMoleReward", json{}).error) << "the reward id is required";
}

TEST_F(ServerRulesTest, AchievementLevelIsGrantedOnceAndResetKeepsTheClaim) {
  const json claim = {{"achievementId", 5}, {"level", 1}};
  EXPECT_EQ(*Run("ClaimReward", claim).result, (json{{"hcDiff", 25}, {"achievementId", 5}}));
  // The reset clears the achievement's user data but not the record of the claim, so the same
  // level cannot be cashed in twice.
  Run("ResetAchievementUserData");
  EXPECT_TRUE(Run("ClaimReward", claim).result->contains("error"));
  EXPECT_TRUE(
      Run("ClaimReward", json{{"achievementId", 5}, {"level", 2}}).result->contains("error"));
  // One grant of 25 in all: neither the repeated claim nor level 2 paid anything.
  EXPECT_EQ(Acorns(), 125);
}

TEST_F(ServerRulesTest, RewardItemsAreGivenOnlyAgainstARecordedDailyLogin) {
  // Nothing has been claimed yet, so the reward item cannot be had even at its correct price.
  ASSERT_EQ(Buy("reward_tier_1", 0).error->code, BackendErrorCode::ClaimNotRecorded);

  EXPECT_FALSE(Run("SetLastDailyLoginWithDay", json{{"day", 1}}).result->contains("error"));
  EXPECT_TRUE(Run("SetLastDailyLoginWithDay", json{{"day", 1}}).result->contains("error"))
      << "one daily login a day";
  ASSERT_TRUE(Buy("reward_tier_1", 0).value);
  EXPECT_EQ(Acorns(), 125);
  // The purchase used up the claim, so a second one has nothing behind it.
  EXPECT_EQ(Buy("reward_tier_1", 0).error->code, BackendErrorCode::ClaimNotRecorded);

  // Day 2 gives two consumables, one purchase each.
  NextDay();
  // Called without a day, it takes the next row of the calendar by itself, here day 2.
  Run("SetLastDailyLogin");
  EXPECT_TRUE(Buy("reward_consumable_2", 0).value);
  EXPECT_TRUE(Buy("reward_consumable_2", 0).value);
  // Two recorded items allow two purchases, and the third is refused. The two that went through
  // give one use each, 2 in total.
  EXPECT_TRUE(Buy("reward_consumable_2", 0).error);
  EXPECT_EQ(Uses("reward_consumable_2"), 2);
}

// The calendar day is the server's: the row after the one claimed last, whatever day the client
// names ("0" is the last day).
TEST_F(ServerRulesTest, DailyLoginDayIsCheckedAgainstTheServersCounter) {
  // A new account may claim only day 1. Day 0 stands for the last day, 2, and is refused like 2
  // itself. The accepted case comes last to show that refused claims do not use up the day.
  const struct {
    int day;
    bool accepted;
  } firstClaims[] = {{2, false}, {0, false}, {7, false}, {1, true}};
  for (const auto& c : firstClaims) {
    const json answer =
        Run("SetLastDailyLoginWithDay", json{{"day", c.day}}).result.value_or(json());
    EXPECT_EQ(answer.contains("error"), !c.accepted) << "day " << c.day << ": " << answer.dump();
  }
  NextDay();
  // Day 2 is the fixture calendar's last: named as 0 or as 2.
  EXPECT_TRUE(Run("SetLastDailyLoginWithDay", json{{"day", 1}}).result->contains("error"));
  EXPECT_FALSE(Run("SetLastDailyLoginWithDay", json{{"day", 0}}).result->contains("error"));
  NextDay();
  // After day 2, the last one, the expected day goes back to 1.
  EXPECT_FALSE(Run("SetLastDailyLoginWithDay", json{{"day", 1}}).result->contains("error"))
      << "the calendar starts again";
}

// A free offer costs nothing but may be taken once per cooldown of the configuration (an hour
// in the fixture).
TEST_F(ServerRulesTest, FreeOffersAreLimitedByTheirCooldown) {
  ASSERT_TRUE(Buy("FREE_ECO_OFFER_1", 0).value);
  const Answer<PurchaseResult> again = Buy("FREE_ECO_OFFER_1", 0);
  ASSERT_TRUE(again.error);
  EXPECT_EQ(again.error->code, BackendErrorCode::ItemNotAvailable);
  app_.WallClock().AdvanceSeconds(3599);
  // 3599 s after the taking is one second short. The refused try does not restart the cooldown, so
  // the offer is free again at exactly 3600 s.
  EXPECT_TRUE(Buy("FREE_ECO_OFFER_1", 0).error);
  app_.WallClock().AdvanceSeconds(1);
  EXPECT_TRUE(Buy("FREE_ECO_OFFER_1", 0).value);
  // Kept by the server across a restart.
  Restart();
  // The clock has not moved since the last taking, so the cooldown is still running, and the new
  // backend can know that only from the state file.
  Login();
  EXPECT_TRUE(Buy("FREE_ECO_OFFER_1", 0).error);
}

TEST_F(ServerRulesTest, TreeUpgradePaymentMustMatchTheServersPrice) {
  // Storing the tree at level 1 starts the upgrade on the server's clock. The list is sent as JSON
  // text inside the argument.
  Run("UpdateTreeUserData", json{{"treeData", R"([{"Name":"Oak","Level":1}])"}});
  // The next step takes 3600 s; half of it has passed on the server's clock: the price lies
  // between 10 (1800 s left) and 20 (the full time).
  app_.WallClock().AdvanceSeconds(1800);
  // 0 and 9 lie below the price for the time left, 21 above the price for the full time. None of
  // them may debit anything.
  for (int costs : {0, 9, 21}) {
    const FunctionResult refused = Run("PayForTreeUpgrade", json{{"costs", costs}});
    ASSERT_TRUE(refused.error) << costs;
    EXPECT_EQ(refused.error->name, "RequestRefused");
    EXPECT_FALSE(refused.result);
  }
  EXPECT_EQ(Acorns(), 100);

  // 12 lies between 10 and 20 and is accepted as sent: 100 - 12 = 88.
  const FunctionResult paid = Run("PayForTreeUpgrade", json{{"costs", 12}});
  EXPECT_FALSE(paid.error);
  EXPECT_EQ(Acorns(), 88);
  // The balance of 88 would cover a second payment, so it is the level already paid for that
  // refuses it.
  EXPECT_TRUE(Run("PayForTreeUpgrade", json{{"costs", 12}}).error) << "one payment per level";
  EXPECT_EQ(Acorns(), 88);
}

TEST(TreeUpgradePrice, FollowsTheBands) {
  // The prices include points inside a band as well as its ends. 43200 s lies on the line from 30
  // at 7200 s to 260 at 86400 s: 30 + 230 * 36000 / 79200 = 134.5, cut down to 134. Above 604800
  // s, seven days, the price is 0, as it is with no time left.
  const std::pair<double, int> cases[] = {{0, 0},        {30, 1},        {600, 3},     {1800, 10},
                                          {3600, 20},    {7200, 30},     {43200, 134}, {86400, 260},
                                          {172800, 383}, {604800, 1000}, {604801, 0}};
  for (const auto& [seconds, price] : cases) {
    EXPECT_EQ(ServerFunctions::TreeUpgradePrice(seconds), price) << seconds;
  }
}

TEST_F(ServerRulesTest, DailyOffersSellOutAndRerollsMustBePaid) {
  const FunctionResult offers = Run("GetDailyOffers");
  ASSERT_TRUE(offers.result);
  // The fixture yields one animal offer and two consumable offers, so the indexes used below
  // exist.
  ASSERT_EQ(offers.result->at("AnimalOffers").size(), 1u);
  EXPECT_EQ(offers.result->at("AnimalOffers")[0]["ItemId"], "OFFER_ANIMAL_100");
  EXPECT_EQ(offers.result->at("AnimalOffers")[0]["VirtualCurrencyPrices"]["HC"], 40);
  ASSERT_EQ(offers.result->at("ConsumableOffers").size(), 2u);
  EXPECT_EQ(offers.result->at("CurrentRerolls"), 0);

  ASSERT_TRUE(Buy("OFFER_ANIMAL_100", 40).value);
  // The offer can be bought once. The balance of 60 would still cover 40, so it is the sold-out
  // offer that refuses.
  EXPECT_EQ(Buy("OFFER_ANIMAL_100", 40).error->code, BackendErrorCode::ItemNotAvailable);
  const FunctionResult updated =
      Run("UpdateOffer", json{{"offerName", "OFFER_ANIMAL_100"}, {"buyAmount", 1}});
  // The purchase itself has counted the sale. UpdateOffer does not add its buyAmount on top, so
  // Bought stays at 1, and it charges nothing.
  EXPECT_EQ(updated.result->at("AnimalOffers")[0]["Bought"], 1);
  EXPECT_EQ(Acorns(), 60);

  // The first reroll is a product: without the bought reroll item it is refused.
  EXPECT_TRUE(Run("RerollDailyOffers", json{{"reroll", 1}}).error);
  ASSERT_TRUE(Buy("REROLL_1", 5).value);
  // The count stands at 0, so only 1 may follow. The refused call leaves the bought item in place
  // for the next line.
  EXPECT_TRUE(Run("RerollDailyOffers", json{{"reroll", 3}}).error) << "counts must follow";
  const FunctionResult rerolled = Run("RerollDailyOffers", json{{"reroll", 1}});
  ASSERT_TRUE(rerolled.result);
  EXPECT_EQ(rerolled.result->at("CurrentRerolls"), 1);
  // The reroll used up the item that paid for it.
  EXPECT_FALSE(Uses("REROLL_1"));
}

TEST_F(ServerRulesTest, FunctionsAnswerBadCallsInTheirOwnWays) {
  // The function needs arguments and gets none. The call itself succeeds, and the error comes
  // inside the result.
  const FunctionResult noArgs = Run("ClaimTaskReward");
  ASSERT_TRUE(noArgs.error);
  EXPECT_EQ(noArgs.error->name, "InvalidArguments");

  const FunctionResult badList = Run("UpdateItemUserData", json{{"itemData", "not a list"}});
  EXPECT_TRUE(badList.error);

  // Called directly, because Run expects the call to succeed, while an unknown function fails the
  // whole call with a BackendError.
  Answer<FunctionResult> unknown;
  backend_->ExecuteFunction({"NoSuchFunction", std::nullopt, false, false}, unknown.OnResult(),
                            unknown.OnError());
  Wait(unknown);
  ASSERT_TRUE(unknown.error);
  EXPECT_EQ(unknown.error->code, BackendErrorCode::FunctionNotFound);
}

// JSON nested far deeper than any document is refused with one error, from a call or a file,
// before anything copies or dumps it (both recurse as deep as the value).
TEST_F(ServerRulesTest, DeeplyNestedJsonIsRefusedWithOneError) {
  const std::string deepText = std::string(100000, '[') + std::string(100000, ']');
  // Built by moves only: a copy in the test would recurse as well.
  json args = json::object();
  args["itemData"] = json::parse(deepText);
  // The arguments are moved in, which keeps the 100000 levels from being copied.
  const FunctionRequest request{"UpdateItemUserData", std::move(args), true, false};
  Answer<FunctionResult> call;
  backend_->ExecuteFunction(request, call.OnResult(), call.OnError());
  Wait(call);
  ASSERT_TRUE(call.error);
  EXPECT_EQ(call.error->code, BackendErrorCode::InvalidParams);
  EXPECT_NE(call.error->message.find("nested deeper"), std::string::npos);
  Answer<EmptyResult> event;
  const std::optional<json> body = json::parse(deepText);
  backend_->WritePlayerEvent("deep", body, event.OnResult(), event.OnError());
  Wait(event);
  EXPECT_TRUE(event.error);

  // As a text argument, parsed by the function.
  const FunctionResult asText = Run("UpdateItemUserData", json{{"itemData", deepText}});
  EXPECT_TRUE(asText.error);

  const std::filesystem::path folder = dir_ / "deep-content";
  std::filesystem::create_directories(folder);
  std::ofstream(folder / "title_data.json")
      << R"({"dailyOffersRerollItems": )" << std::string(50000, '[') << std::string(50000, ']')
      << "}";
  // Cleared so that the message found below can come only from loading this folder.
  app_.Log().Clear();
  const BackendContent content(folder);
  // The value that is too deep is treated as absent.
  EXPECT_FALSE(content.TitleValue("dailyOffersRerollItems"));
  EXPECT_TRUE(app_.Log().Contains(LogType::Error, "nested deeper than 64 levels"));
}

TEST_F(ServerRulesTest, SwitchesAndMirrorsAreStored) {
  // Off for a new account until the player switches it on.
  EXPECT_EQ(Run("GetPushNotificationsEnabled").result, json(false));
  Run("SetPushNotificationsEnabled", json{{"pushEnabled", true}});
  EXPECT_EQ(Run("GetPushNotificationsEnabled").result, json(true));
  EXPECT_EQ(Run("RateFeatureActive").result, json(true));

  Run("UpdateAnimalUserData",
      json{{"animalData", R"([{"Species":100,"CaptureStatus":2,"Level":1}])"}});
  // The list is stored under "Animals" as the very text that was sent.
  EXPECT_EQ(backend_->State().UserData(player_).at("Animals"),
            R"([{"Species":100,"CaptureStatus":2,"Level":1}])");
  // Functions asked to write a player event do.
  EXPECT_FALSE(backend_->State().Events(player_).empty());

  // Deleting removes the account and its events and also ends the login, so the next call on
  // player data fails with NotLoggedIn.
  Run("DeletePlayer");
  EXPECT_FALSE(backend_->State().PlayerExists(player_));
  EXPECT_TRUE(backend_->State().Events(player_).empty());
  Answer<InventoryResult> afterwards;
  backend_->GetInventory(afterwards.OnResult(), afterwards.OnError());
  Wait(afterwards);
  ASSERT_TRUE(afterwards.error);
  EXPECT_EQ(afterwards.error->code, BackendErrorCode::NotLoggedIn);
}

TEST_F(ServerRulesTest, CatalogueAndStoresComeFromTheContent) {
  Answer<CatalogResult> catalog;
  // The trailing space belongs to the version. It is matched exactly, so the same name without the
  // space finds no catalogue.
  backend_->GetCatalogItems("Orlin ", catalog.OnResult(), catalog.OnError());
  Answer<CatalogResult> wrongVersion;
  backend_->GetCatalogItems("Orlin", wrongVersion.OnResult(), wrongVersion.OnError());
  Answer<StoreResult> store;
  backend_->GetStoreItems("Orlin ", "CONSUMABLES", store.OnResult(), store.OnError());
  Answer<StoreResult> noStore;
  backend_->GetStoreItems("Orlin ", "NOPE", noStore.OnResult(), noStore.OnError());
  // The last of four calls. Answers keep the order of the requests, so the other three are there
  // as well.
  Wait(noStore);

  ASSERT_TRUE(catalog.value);
  const CatalogItem& tier = catalog.value->catalog.at(0);
  EXPECT_EQ(tier.itemId, "reward_tier_1");
  // An empty list of bundled items is kept as a list and not dropped as missing.
  ASSERT_TRUE(tier.bundle && tier.bundle->bundledItems);
  EXPECT_TRUE(tier.bundle->bundledItems->empty());
  EXPECT_EQ(tier.bundle->bundledVirtualCurrencies.at("HC"), 25u);
  // The custom data is JSON in a string, and the multiplier inside it is text, not a number.
  EXPECT_EQ(json::parse(*catalog.value->catalog.at(3).customData), (json{{"Multiplier", "2"}}));
  EXPECT_FALSE(catalog.value->catalog.at(4).bundle->bundledVirtualCurrencies.count("HC"));
  EXPECT_EQ(wrongVersion.error->code, BackendErrorCode::CatalogNotFound);
  ASSERT_TRUE(store.value);
  EXPECT_EQ(store.value->storeId, "CONSUMABLES");
  EXPECT_EQ(store.value->store.at(0).virtualCurrencyPrices.at("HC"), 30u);
  EXPECT_EQ(noStore.error->code, BackendErrorCode::StoreNotFound);
}

}  // namespace
}  // namespace engine::services::testing
