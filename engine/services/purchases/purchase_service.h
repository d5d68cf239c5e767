// The phone store's in-app purchase service: products registered at initialisation, a store
// controller with the product collection and purchases, and the callbacks of a store listener.
// LocalPurchaseService succeeds unless told otherwise (a scripted failure of "Initialize" or
// "InitiatePurchase" carries the failure reason as its code). Callbacks come on the main thread
// on a later frame; a listener that is gone by then gets none.
//
// As a real store does, it gives every transaction a receipt signed with the store's secret key
// (store_receipt.h) and keeps a purchase that the listener answered with Pending until it is
// confirmed: in a file of its state folder, so that a purchase paid for but not yet confirmed
// when the process ended is delivered again after the next Initialize.
#pragma once

#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/runtime/ed25519.h"
#include "engine/services/service_calls.h"

namespace engine::services {

enum class ProductType { Consumable = 0, NonConsumable = 1, Subscription = 2 };

enum class InitializationFailureReason {
  PurchasingUnavailable = 0,
  NoProductsAvailable = 1,
  AppNotKnown = 2
};
std::string_view InitializationFailureReasonName(InitializationFailureReason reason);

enum class PurchaseFailureReason {
  PurchasingUnavailable = 0,
  ExistingPurchasePending = 1,
  ProductUnavailable = 2,
  SignatureInvalid = 3,
  UserCancelled = 4,
  PaymentDeclined = 5,
  DuplicateTransaction = 6,
  Unknown = 7,
};
std::string_view PurchaseFailureReasonName(PurchaseFailureReason reason);

enum class PurchaseProcessingResult { Complete = 0, Pending = 1 };

struct ProductDefinition {
  std::string id;
  ProductType type = ProductType::Consumable;
};

struct ProductMetadata {
  std::string localizedPriceString;
  std::string localizedTitle;
  std::string isoCurrencyCode;
  double localizedPrice = 0;
};

struct Product {
  ProductDefinition definition;
  std::string storeSpecificId;
  std::optional<ProductMetadata> metadata;
  std::string transactionId;  // of the last purchase
  std::string receipt;        // the signed receipt of that purchase (store_receipt.h)
};

class IStoreController {
 public:
  virtual ~IStoreController() = default;
  virtual const std::vector<Product>& Products() const = 0;
  // None when the store has no product with that id.
  virtual const Product* FindProduct(const std::string& productId) const = 0;
  virtual void InitiatePurchase(const std::string& productId) = 0;
  virtual void ConfirmPendingPurchase(const Product& product) = 0;
};

class IStoreListener {
 public:
  virtual ~IStoreListener() = default;
  virtual void OnInitialized(IStoreController& controller) = 0;
  virtual void OnInitializeFailed(InitializationFailureReason reason) = 0;
  virtual PurchaseProcessingResult ProcessPurchase(const Product& product) = 0;
  virtual void OnPurchaseFailed(const Product& product, PurchaseFailureReason reason) = 0;
};

class IPurchaseService {
 public:
  virtual ~IPurchaseService() = default;
  // Registers the products and starts the service; the listener hears how it went.
  virtual void Initialize(const std::vector<ProductDefinition>& products,
                          std::weak_ptr<IStoreListener> listener) = 0;
};

struct LocalPurchaseOptions {
  // Where the store keeps its secret key ("store_key") and the purchases waiting for their
  // confirmation ("pending_purchases.json"). Empty: both live in memory only.
  std::filesystem::path stateFolder;
  // The app the receipts are issued for.
  std::string appId = "org.orlin.game";
};

class LocalPurchaseService final : public IPurchaseService, public IStoreController {
 public:
  LocalPurchaseService();
  explicit LocalPurchaseService(LocalPurchaseOptions options);

  void Initialize(const std::vector<ProductDefinition>& products,
                  std::weak_ptr<IStoreListener> listener) override;

  const std::vector<Product>& Products() const override { return products_; }
  const Product* FindProduct(const std::string& productId) const override;
  void InitiatePurchase(const std::string& productId) override;
  void ConfirmPendingPurchase(const Product& product) override;

  // The store text of a product's price; products without one get "$0.99" (the desktop store's
  // stand-in price). Set before Initialize.
  void SetMetadata(const std::string& productId, std::optional<ProductMetadata> metadata);
  // Products the store does not list (registered ids it leaves out of its collection).
  void SetUnlisted(const std::string& productId) { unlisted_.push_back(productId); }

  bool IsInitialized() const { return initialized_; }
  // Purchases processed as Pending and not yet confirmed, by transaction id.
  const std::map<std::string, Product>& PendingPurchases() const { return pending_; }

  // The public half of the store's key: what a backend checks the receipts with.
  Ed25519::PublicKey ReceiptKey() const { return Ed25519::PublicKeyOf(secret_); }
  const std::string& AppId() const { return options_.appId; }

  CallScript& Script() { return calls_.Script(); }
  const std::vector<CallRecord>& Calls() const { return calls_.Calls(); }

 private:
  Product* Find(const std::string& productId);
  void LoadKey();
  void LoadPending();
  void SavePending() const;
  void DeliverPending(const std::shared_ptr<IStoreListener>& target);

  LocalPurchaseOptions options_;
  Ed25519::SecretKey secret_{};

  std::vector<Product> products_;
  std::map<std::string, std::optional<ProductMetadata>> metadata_;
  std::vector<std::string> unlisted_;
  std::map<std::string, Product> pending_;
  std::weak_ptr<IStoreListener> listener_;
  bool initialized_ = false;
  ServiceCalls calls_;
};

}  // namespace engine::services
