/*
 * Drives LocalPurchaseService through a listener that logs each callback as a line of text, so a
 * test can compare both outcomes and their order. Requests only ask: the tests call Step on a
 * HeadlessApp before they look for the callbacks. The fixture's tests cover purchases, scripted
 * failures and pending products within one store. The last test builds three stores in turn over
 * one folder to show what outlives a store.
 */
#include "engine/services/purchases/purchase_service.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include "engine/services/purchases/store_receipt.h"
#include "engine/testing/headless_app.h"
#include "engine/testing/temp_folder.h"

namespace engine::services {
namespace {

// Logs every callback and gives the store the answer the test chose. `answer` is read when a
// purchase is delivered, so a test sets it before the Step that delivers.
class RecordingListener : public IStoreListener {
 public:
  void OnInitialized(IStoreController& c) override {
    controller = &c;
    log.push_back("initialized");
  }
  void OnInitializeFailed(InitializationFailureReason r) override {
    log.push_back("init failed " + std::string(InitializationFailureReasonName(r)));
  }
  PurchaseProcessingResult ProcessPurchase(const Product& p) override {
    log.push_back("bought " + p.definition.id);
    // A copy, so the receipt and transaction id can still be examined after the store that
    // delivered them is destroyed.
    bought.push_back(p);
    return answer;
  }
  void OnPurchaseFailed(const Product& p, PurchaseFailureReason r) override {
    log.push_back("failed " + p.definition.id + " " + std::string(PurchaseFailureReasonName(r)));
  }
  // Null until the store reports that it is initialized.
  IStoreController* controller = nullptr;
  PurchaseProcessingResult answer = PurchaseProcessingResult::Complete;
  std::vector<std::string> log;
  std::vector<Product> bought;
};

class PurchaseServiceTest : public ::testing::Test {
 protected:
  // Scripted failures and unlisted products must be set before this call, since its Step already
  // delivers the outcome of Initialize.
  void Init() {
    store_.Initialize({{"HC_PACK_1"}, {"SHOP_PACKAGE_1"}}, listener_);
    app_.Step();
  }
  // Declared before the store, so the app is built first and destroyed after it.
  HeadlessApp app_;
  LocalPurchaseService store_;
  std::shared_ptr<RecordingListener> listener_ = std::make_shared<RecordingListener>();
};

TEST_F(PurchaseServiceTest, InitialisesAndPurchasesSucceedByDefault) {
  store_.SetUnlisted("SHOP_PACKAGE_1");
  store_.InitiatePurchase("HC_PACK_1");  // no listener yet: nobody to tell
  Init();
  // The controller handed to the listener is the service itself.
  ASSERT_EQ(listener_->controller, &store_);
  ASSERT_NE(store_.FindProduct("HC_PACK_1"), nullptr);
  EXPECT_EQ(store_.FindProduct("HC_PACK_1")->metadata->localizedPriceString, "$0.99");
  EXPECT_EQ(store_.FindProduct("SHOP_PACKAGE_1"), nullptr);

  store_.InitiatePurchase("HC_PACK_1");
  store_.InitiatePurchase("SHOP_PACKAGE_1");
  // Applies to the next purchase only. The two requested just above keep their own outcomes,
  // although no frame has passed since.
  store_.Script().Fail("InitiatePurchase",
                       {static_cast<int>(PurchaseFailureReason::UserCancelled)});
  store_.InitiatePurchase("HC_PACK_1");
  app_.Step();
  // The first entry belongs to the purchase made before Init: its refusal reaches the listener
  // ahead of "initialized". The last three arrive in the single Step above, in the order they were
  // requested.
  EXPECT_EQ(listener_->log,
            (std::vector<std::string>{
                "failed HC_PACK_1 PurchasingUnavailable", "initialized", "bought HC_PACK_1",
                "failed SHOP_PACKAGE_1 ProductUnavailable", "failed HC_PACK_1 UserCancelled"}));
}

TEST_F(PurchaseServiceTest, PendingPurchaseBlocksTheProductUntilConfirmed) {
  listener_->answer = PurchaseProcessingResult::Pending;
  Init();
  store_.InitiatePurchase("HC_PACK_1");
  app_.Step();
  ASSERT_EQ(store_.PendingPurchases().size(), 1u);
  // The first purchase was answered Pending, so a second one of the same product is refused
  // instead of being delivered.
  store_.InitiatePurchase("HC_PACK_1");
  app_.Step();
  EXPECT_EQ(listener_->log.back(), "failed HC_PACK_1 ExistingPurchasePending");
  // Confirming takes effect at once; no Step is needed before the check.
  store_.ConfirmPendingPurchase(store_.PendingPurchases().begin()->second);
  EXPECT_TRUE(store_.PendingPurchases().empty());
}

TEST_F(PurchaseServiceTest, FailedInitialisationAndAGoneListener) {
  // The script carries the reason as a plain integer code, hence the cast.
  store_.Script().Fail("Initialize", {static_cast<int>(InitializationFailureReason::AppNotKnown)});
  Init();
  EXPECT_EQ(listener_->log, std::vector<std::string>{"init failed AppNotKnown"});
  EXPECT_FALSE(store_.IsInitialized());
  store_.InitiatePurchase("HC_PACK_1");
  app_.Step();
  EXPECT_EQ(listener_->log.back(), "failed HC_PACK_1 PurchasingUnavailable");

  // The scripted failure was used up by the first attempt, so this second Initialize succeeds.
  store_.Initialize({{"HC_PACK_1"}}, listener_);
  // Lets go of the fixture's reference between the request and its answer.
  listener_.reset();
  app_.Step();  // nobody to tell; nothing breaks
  EXPECT_TRUE(store_.IsInitialized());
}

// Uses no fixture, because each store must be destroyed at a chosen point: the end of a scope
// plays the end of the process, and the folder carries the state to the next store.
TEST(PurchaseServiceRestart, UnconfirmedPurchasesOutliveTheProcessAndComeAgainAfterInitialize) {
  HeadlessApp app;
  const engine::testing::TempFolder folder("orlin-store-");
  const LocalPurchaseOptions options{folder.Path() / "store", "org.orlin.game"};
  auto listener = std::make_shared<RecordingListener>();
  listener->answer = PurchaseProcessingResult::Pending;
  // Kept outside the scope, to check the receipt without its store and to compare with the next
  // store's key.
  Ed25519::PublicKey key{};
  {
    LocalPurchaseService store(options);
    key = store.ReceiptKey();
    store.Initialize({{"HC_PACK_1"}, {"SHOP_PACKAGE_1"}}, listener);
    app.Step();
    store.InitiatePurchase("HC_PACK_1");
    store.InitiatePurchase("SHOP_PACKAGE_1");
    app.Step();
    ASSERT_EQ(listener->bought.size(), 2u);
    // Purchases arrive in request order, so index 1 is SHOP_PACKAGE_1 and HC_PACK_1 stays
    // unconfirmed.
    store.ConfirmPendingPurchase(listener->bought[1]);
  }  // the process ends with HC_PACK_1 paid for and not confirmed

  struct stat keyFile {};
  ASSERT_EQ(::stat((folder.Path() / "store" / "store_key").c_str(), &keyFile), 0);
  // st_mode also holds the file type; the mask leaves the permission bits. 0600 lets only the
  // owner read and write the key file.
  EXPECT_EQ(keyFile.st_mode & 0777, 0600u);

  const Product paid = listener->bought[0];
  const auto receipt = CheckReceipt(paid.receipt, key);
  ASSERT_TRUE(std::holds_alternative<StoreReceipt>(receipt));
  EXPECT_EQ(std::get<StoreReceipt>(receipt).productId, "HC_PACK_1");
  EXPECT_EQ(std::get<StoreReceipt>(receipt).transactionId, paid.transactionId);
  EXPECT_EQ(std::get<StoreReceipt>(receipt).appId, "org.orlin.game");

  auto next = std::make_shared<RecordingListener>();
  {
    LocalPurchaseService store(options);
    EXPECT_EQ(store.ReceiptKey(), key);   // the store keeps its key
    store.InitiatePurchase("HC_PACK_1");  // before Initialize: refused, nothing delivered twice
    store.Initialize({{"HC_PACK_1"}, {"SHOP_PACKAGE_1"}}, next);
    app.Step();
    // One delivery, with the old transaction id and the same receipt text: the unconfirmed
    // purchase came back, and the early request above added none.
    ASSERT_EQ(next->bought.size(), 1u);
    EXPECT_EQ(next->bought[0].transactionId, paid.transactionId);
    EXPECT_EQ(next->bought[0].receipt, paid.receipt);
    ASSERT_TRUE(next->bought[0].metadata);
    EXPECT_TRUE(store.PendingPurchases().empty());  // this time answered Complete
  }
  // The second run answered Complete, and that too must have been stored: a third store on the
  // same folder has nothing left to deliver.
  auto third = std::make_shared<RecordingListener>();
  LocalPurchaseService store(options);
  store.Initialize({{"HC_PACK_1"}}, third);
  app.Step();
  EXPECT_TRUE(third->bought.empty());
}

}  // namespace
}  // namespace engine::services
