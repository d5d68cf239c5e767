/*
 * Checks how the backend's ValidateStorePurchase function treats signed store receipts. The
 * fixture makes its own store key, gives the backend the public half and signs receipts with the
 * secret half, so a test can forge or alter a receipt at will. Each test then calls the function
 * and compares its answer with the player's balance and item uses, which shows whether a refusal
 * really granted nothing. A new player starts with 100, the figure the refusal tests expect to
 * find unchanged.
 */
#include <gtest/gtest.h>

#include "engine/services/backend/tests/backend_fixture.h"
#include "engine/services/purchases/store_receipt.h"

namespace engine::services::testing {
namespace {

using nlohmann::json;

class StoreValidationTest : public BackendTest {
 protected:
  // storeKey_ is already set here, because member initialisers run before the constructor body;
  // OpenWithKey depends on that.
  StoreValidationTest() {
    OpenWithKey();
    player_ = Login();
  }
  void OpenWithKey() {
    // The old backend is destroyed before its replacement is built, so the two never exist side by
    // side.
    backend_.reset();
    LocalBackendOptions options = Options();
    options.storeReceiptKey = Ed25519::PublicKeyOf(storeKey_);
    backend_ = std::make_unique<LocalGameBackend>(std::move(options));
  }
  std::string Receipt(const std::string& product, const std::string& transaction = "GPA.1",
                      const std::string& app = "org.orlin.game") const {
    // Signed with storeKey_, so a receipt from here passes the signature check, and a refusal must
    // come from its contents or the backend's setup.
    return SignReceipt({transaction, product, 638000000000000000, app}, storeKey_);
  }
  FunctionResult Validate(const std::string& receipt) {
    return Run("ValidateStorePurchase", json{{"receipt", receipt}});
  }
  std::int64_t Acorns() { return Inventory().virtualCurrency["HC"]; }
  // Gives 0 both for an item the player lacks and for one without a use count.
  int Uses(const std::string& itemId) {
    for (const ItemInstance& item : Inventory().inventory) {
      if (item.itemId == itemId) return item.remainingUses.value_or(0);
    }
    return 0;
  }

  Ed25519::SecretKey storeKey_ = Ed25519::NewSecretKey();
  std::string player_;
};

TEST_F(StoreValidationTest, AReceiptGrantsItsProductOnceServerSide) {
  const std::string receipt = Receipt("SHOP_PACKAGE_1");
  const FunctionResult first = Validate(receipt);
  ASSERT_FALSE(first.error) << first.error->message;
  EXPECT_EQ(first.result->at("Status"), "Granted");
  EXPECT_EQ(first.result->at("ProductId"), "SHOP_PACKAGE_1");
  EXPECT_EQ(first.result->at("TransactionId"), "GPA.1");
  // The starting 100 plus the 500 of the package.
  EXPECT_EQ(first.result->at("VirtualCurrency").at("HC"), 600);
  EXPECT_EQ(Acorns(), 600);
  EXPECT_EQ(Uses("CONSUMABLE_2"), 3);

  // The same receipt again, also after a restart of the server: recognised, nothing granted.
  Restart();
  // Restart alone opens a backend without the store key, which would refuse the replay for the
  // wrong reason.
  OpenWithKey();
  // Must be the same account: the replay is recognised for the buyer but is an error for anyone
  // else.
  ASSERT_EQ(Login(), player_);
  const FunctionResult replay = Validate(receipt);
  ASSERT_FALSE(replay.error);
  EXPECT_EQ(replay.result->at("Status"), "AlreadyRedeemed");
  EXPECT_EQ(Acorns(), 600);
  EXPECT_EQ(Uses("CONSUMABLE_2"), 3);

  // Another account cannot redeem what this one bought.
  Login("B");
  const FunctionResult stolen = Validate(receipt);
  ASSERT_TRUE(stolen.error);
  EXPECT_EQ(Acorns(), 100);
}

TEST_F(StoreValidationTest, ReceiptsThatAreNotTheStoresForThisGameAreRefused) {
  const Ed25519::SecretKey otherKey = Ed25519::NewSecretKey();
  std::string altered = Receipt("SHOP_PACKAGE_1");
  // Both ids have 14 characters, so only the product changes while the old signature stays
  // attached.
  altered.replace(altered.find("SHOP_PACKAGE_1"), 14, "SHOP_PACKAGE_2");
  struct Case {
    const char* what;
    std::string receipt;
    const char* reason;
  };
  const Case cases[] = {
      {"signed with another key",
       SignReceipt({"GPA.2", "SHOP_PACKAGE_1", 1, "org.orlin.game"}, otherKey), "signature"},
      {"payload changed after signing", altered, "signature"},
      {"another app", Receipt("SHOP_PACKAGE_1", "GPA.3", "org.other.game"), "another app"},
      {"not sold for real money", Receipt("CONSUMABLE_2", "GPA.4"), "real money"},
      {"not in the catalogue", Receipt("NO_SUCH_ITEM", "GPA.5"), "real money"},
      {"not a receipt", "hello", "not a JSON object"},
  };
  for (const Case& c : cases) {
    const FunctionResult answer = Validate(c.receipt);
    ASSERT_TRUE(answer.error) << c.what;
    EXPECT_NE(answer.error->message.find(c.reason), std::string::npos)
        << c.what << ": " << answer.error->message;
    EXPECT_FALSE(answer.result) << c.what;
  }
  // A call without any receipt argument is an error too.
  EXPECT_TRUE(Run("ValidateStorePurchase", json::object()).error);
  EXPECT_EQ(Acorns(), 100);
  EXPECT_EQ(Uses("CONSUMABLE_2"), 0);

  // A refused receipt is not used up: the genuine one with the same transaction still counts.
  EXPECT_EQ(Validate(Receipt("SHOP_PACKAGE_1", "GPA.3")).result->at("Status"), "Granted");
}

TEST_F(StoreValidationTest, WithoutTheStoresKeyEveryReceiptIsRefused) {
  Restart();  // the fixture's options carry no key
  Login();
  // The receipt itself is properly signed, so the missing key is the only ground for refusal.
  const FunctionResult answer = Validate(Receipt("SHOP_PACKAGE_1"));
  ASSERT_TRUE(answer.error);
  EXPECT_NE(answer.error->message.find("no store key"), std::string::npos);
  EXPECT_EQ(Acorns(), 100);
}

}  // namespace
}  // namespace engine::services::testing
