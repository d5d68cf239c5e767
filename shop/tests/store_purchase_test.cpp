/*
 * Follows real-money purchases from the store's payment through the backend's validation to the
 * grant, and interrupts them at different stages. A paid purchase stays pending in the store until
 * its grant is confirmed, so a restart can take it up again, while the backend grants a receipt
 * only once. The tests step frames by hand, and the number of frames decides which stage has been
 * reached. They compare the backend's acorns with the local ones, both starting at 50, to show
 * which side a grant has reached.
 */
#include <gtest/gtest.h>

#include "engine/runtime/exceptions.h"
#include "engine/services/purchases/store_receipt.h"
#include "shop/catalog_values.h"
#include "shop/tests/shop_fixture.h"

namespace Orlin::Shop::Testing {
namespace {

class StorePurchaseTest : public ShopTest {
 protected:
  IShopController& Controller() { return *Shop().Controller(); }
  svc::LocalPurchaseService& Store() { return *services_.store; }
  // Starts a real-money purchase and steps until the store holds it as paid, before the backend
  // has answered.
  void Pay(const std::string& productId) {
    // The pending count is read after the purchase starts, which works because the store adds the
    // payment in a later frame. Stepping one frame at a time and stopping at the first new entry
    // leaves the validation unanswered; a fixed larger step could run past that moment.
    Controller().BuyProductID(productId);
    const std::size_t before = Store().PendingPurchases().size();
    for (int i = 0; i < 5 && Store().PendingPurchases().size() == before; ++i) Frames(1);
    ASSERT_EQ(Store().PendingPurchases().size(), before + 1) << productId;
  }
  std::vector<std::string> CompletedPacks() const {
    std::vector<std::string> packs;
    for (const auto& event : services_.analytics->Events()) {
      if (event.name != "transaction_completed") continue;
      const auto described = Describe(event.parameters);
      // Golden acorn purchases log the same event with another type, so the type is checked first.
      // Both lookups go by position and rely on "type_id" and "pack_id" being the first two
      // parameters.
      if (described.at(0) == "type_id=RealMoney") packs.push_back(described.at(1));
    }
    return packs;
  }
  // Sends a receipt to the backend as a client would; the answer's "Status" or the refusal.
  std::string Redeem(const std::string& receipt) {
    std::string outcome = "<no answer>";
    services_.backend->ExecuteFunction(
        Backend::Function("ValidateStorePurchase", nlohmann::json{{"receipt", receipt}}),
        [&](const svc::FunctionResult& r) {
          // A refusal by the server arrives as an error inside a delivered answer, whereas a
          // failed call goes to the second callback. `result` is read only when there is no such
          // error.
          outcome =
              r.error ? "refused: " + r.error->message : r.result->at("Status").get<std::string>();
        },
        [&](const svc::BackendError& e) { outcome = e.Report(); });
    Frames(2);
    return outcome;
  }
};

TEST_F(StorePurchaseTest, AGoldenAcornPackRaisesTheBackendBalanceByItsCurrency) {
  Ready();
  ASSERT_TRUE(Controller().IsInitialized());
  EXPECT_EQ(Controller().GetLocalizedPrizeOfProduct("HC_PACK_1"), "$0.99");
  const auto pack = Shop().GetStore("HARD_CURRENCY").at(0);
  ASSERT_EQ(pack.itemId, "HC_PACK_1");
  const std::optional<double> currency = CustomDataNumber(pack.customData, "Currency", pack.itemId);
  ASSERT_EQ(currency, 50);

  Pay("HC_PACK_1");
  EXPECT_EQ(ServerAcorns(), 50);  // paid, not yet granted
  EXPECT_EQ(CompletedPacks(), std::vector<std::string>{});
  Frames();
  EXPECT_EQ(ServerAcorns(), 50 + *currency);
  EXPECT_EQ(LocalAcorns(), 50 + *currency);
  EXPECT_TRUE(Store().PendingPurchases().empty());  // confirmed after the grant
  EXPECT_EQ(CompletedPacks(), std::vector<std::string>{"pack_id=HC_PACK_1"});

  // A fresh inventory brings the backend's balance; staying at 100 shows that the pack was not
  // counted a second time locally.
  hub_->User().GetInventory();
  Frames();
  EXPECT_EQ(LocalAcorns(), 50 + *currency);
}

TEST_F(StorePurchaseTest, TwoPurchasesInARowEachGrantTheirOwnProduct) {
  Ready();
  const double eco = EcoPoints();
  // The second purchase starts before the first is answered, so each answer has to be matched to
  // its own product. The acorns end at 50 + 30 + 50 = 130, and the multiplier 2 brings 2 * 1000
  // eco points.
  Controller().BuyProductID("SHOP_PACKAGE_1");
  Controller().BuyProductID("HC_PACK_1");
  Frames(6);
  // The package: 30 acorns, two visits of species 400, a CONSUMABLE_3 and "Multiplier" 2.
  EXPECT_EQ(ServerAcorns(), 50 + 30 + 50);
  EXPECT_EQ(LocalAcorns(), 130);
  EXPECT_EQ(Visits(400), 2);
  EXPECT_EQ(ServerUses("CONSUMABLE_3"), 1);
  EXPECT_EQ(GameLogic::InventoryManager::Instance().GetConsumableAmountById(3), 1);
  EXPECT_EQ(EcoPoints(), eco + 2 * kNextLevelPoints);
  EXPECT_EQ(CompletedPacks(),
            (std::vector<std::string>{"pack_id=SHOP_PACKAGE_1", "pack_id=HC_PACK_1"}));
  EXPECT_TRUE(Store().PendingPurchases().empty());
}

TEST_F(StorePurchaseTest, AReplayedOrAlteredReceiptGrantsNothing) {
  Ready();
  Pay("HC_PACK_1");
  Frames();
  ASSERT_EQ(ServerAcorns(), 100);
  const std::string receipt = Store().FindProduct("HC_PACK_1")->receipt;

  EXPECT_EQ(Redeem(receipt), "AlreadyRedeemed");
  std::string altered = receipt;
  // Both ids are nine characters long, so only the product changes and the rest of the receipt
  // stays as it was.
  altered.replace(altered.find("HC_PACK_1"), 9, "HC_PACK_3");
  EXPECT_EQ(Redeem(altered).rfind("refused: ", 0), 0u);
  EXPECT_EQ(ServerAcorns(), 100);
  EXPECT_EQ(LocalAcorns(), 100);
}

TEST_F(StorePurchaseTest, AProcessKilledBetweenPaymentAndValidationGrantsOnceAfterRestart) {
  Ready();
  Pay("HC_PACK_1");
  ASSERT_EQ(ServerAcorns(), 50);
  RestartProcess();  // the validation never reached the backend
  Frames(4);
  EXPECT_EQ(ServerAcorns(), 100);
  EXPECT_EQ(LocalAcorns(), 100);
  EXPECT_TRUE(Store().PendingPurchases().empty());
  // The second restart finds nothing pending, so the balance stays at 100 and the pack is still
  // logged just once.
  RestartProcess();
  Frames(4);
  EXPECT_EQ(ServerAcorns(), 100);
  EXPECT_EQ(LocalAcorns(), 100);
  EXPECT_EQ(CompletedPacks(), std::vector<std::string>{"pack_id=HC_PACK_1"});
}

TEST_F(StorePurchaseTest, AGrantWhoseAnswerWasLostIsConfirmedAfterRestartWithoutASecondGrant) {
  Ready();
  // The backend grants, but the answer the client gets is of no use.
  services_.backend->functionAnswers["ValidateStorePurchase"] = svc::FunctionResult{};
  Pay("HC_PACK_1");
  Frames();
  EXPECT_EQ(ServerAcorns(), 100);
  EXPECT_EQ(LocalAcorns(), 50);
  EXPECT_EQ(Store().PendingPurchases().size(), 1u);
  EXPECT_EQ(CompletedPacks(), std::vector<std::string>{});

  // The receipt is already redeemed on the backend, so the retry only confirms the purchase. The
  // local balance catches up from the inventory, and no transaction is logged because this client
  // never made a grant from an answer.
  RestartProcess();
  Frames(4);
  EXPECT_TRUE(Store().PendingPurchases().empty());
  EXPECT_EQ(ServerAcorns(), 100);
  EXPECT_EQ(LocalAcorns(), 100);  // the inventory's balance
  EXPECT_EQ(CompletedPacks(), std::vector<std::string>{});
}

TEST_F(StorePurchaseTest, ATransportFailureKeepsThePurchasePendingForTheNextStart) {
  Ready();
  // Unlike a lost answer, this failure leaves the backend without a grant: it still holds 50. The
  // retry after the restart therefore brings the whole package, 50 + 30 = 80 acorns and both
  // visits.
  services_.backend->Fail("ExecuteFunction/ValidateStorePurchase", 2, 1);
  Pay("SHOP_PACKAGE_1");
  Frames();
  EXPECT_EQ(ServerAcorns(), 50);
  EXPECT_EQ(Visits(400), 0);
  EXPECT_EQ(Store().PendingPurchases().size(), 1u);
  EXPECT_EQ(CompletedPacks(), std::vector<std::string>{});

  RestartProcess();
  Frames(4);
  EXPECT_EQ(ServerAcorns(), 80);
  EXPECT_EQ(Visits(400), 2);
  EXPECT_TRUE(Store().PendingPurchases().empty());
}

TEST_F(StorePurchaseTest, NothingIsPaidForWhatTheShopCouldNotGrant) {
  StartHub();
  Frames(2);  // logged in: the controller is there, the catalogue is not
  ASSERT_TRUE(Shop().Controller());
  // Caught by hand because EXPECT_THROW would not check the message. Asking for a price at this
  // stage does not throw; it gives an empty string and logs an error.
  try {
    Controller().BuyProductID("HC_PACK_1");
    ADD_FAILURE() << "bought before the store was initialised";
  } catch (const engine::InvalidOperationException& e) {
    EXPECT_STREQ(e.what(), "IAP Service is not initialized!");
  }
  EXPECT_EQ(Controller().GetLocalizedPrizeOfProduct("HC_PACK_1"), "");
  EXPECT_TRUE(app_.Log().Contains(engine::LogType::Error, "Store not Initialized!!!"));
  RunUntilReady();
  Frames();

  EXPECT_EQ(Controller().GetLocalizedPrizeOfProduct("NO_SUCH_PACK"), "");
  EXPECT_TRUE(app_.Log().Contains(engine::LogType::Error, "Store products product empty!!!"));
  EXPECT_THROW(Controller().BuyProductID("NO_SUCH_PACK"), engine::InvalidOperationException);

  // A multiplier written the German way does not read: refused before the store takes money.
  auto catalog = Controller().Catalog();
  // `auto` makes a copy, so the changed items take effect only once SetCatalog hands them back.
  for (auto& item : catalog) {
    if (item.itemId == "SHOP_PACKAGE_1") item.customData = R"({"Multiplier":"1,5"})";
    if (item.itemId == "ECO_PACK_1") item.customData = R"({"Multiplier":"zwei"})";
  }
  Controller().SetCatalog(catalog);
  EXPECT_THROW(Controller().BuyProductID("SHOP_PACKAGE_1"), engine::InvalidOperationException);
  EXPECT_EQ(Buy("ECO_PACK_1", 10), "ItemNotFound");
  Frames();
  // The store's record covers every refused BuyProductID call above, including the one before
  // initialisation; none may have got as far as starting a payment.
  for (const auto& call : Store().Calls()) EXPECT_NE(call.call, "InitiatePurchase");
  EXPECT_EQ(services_.backend->Count("PurchaseItem"), 0u);
  EXPECT_TRUE(Store().PendingPurchases().empty());
  EXPECT_EQ(ServerAcorns(), 50);
}

}  // namespace
}  // namespace Orlin::Shop::Testing
