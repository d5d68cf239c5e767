// The real-money store controller: holds the backend catalogue and the loaded stores for the
// shop module, registers every catalogue item as a product with the phone store, starts
// real-money purchases and tells their localized prices.
//
// A completed purchase is not granted on the store's word: the controller answers it Pending,
// sends its signed receipt to the backend ("ValidateStorePurchase"), which checks it and grants
// golden acorns and items server-side, and confirms the purchase to the store only once the
// backend granted it (or had granted it before). A transport failure or a refusal leaves the
// purchase pending: the store delivers it again after the next start.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "engine/core/event.h"
#include "engine/services/backend/backend_types.h"
#include "engine/services/purchases/purchase_service.h"

namespace Orlin::Backend {
class ITrackingModule;
}

namespace Orlin::Shop {

class IShopController {
 public:
  using Catalogue = std::vector<engine::services::CatalogItem>;
  using StoreMap = std::map<std::string, std::vector<engine::services::StoreItem>>;

  virtual ~IShopController() = default;
  virtual void InitializePurchasing() = 0;
  virtual void BuyProductID(const std::string& productId) = 0;
  virtual std::string GetLocalizedPrizeOfProduct(const std::string& productId) const = 0;
  virtual const Catalogue& Catalog() const = 0;
  virtual void SetCatalog(Catalogue catalog) = 0;
  virtual StoreMap& Stores() = 0;
  virtual const StoreMap& Stores() const = 0;
  virtual bool IsInitialized() const = 0;
  // Raised for each purchase the backend granted: the product id of the store's purchase and the
  // player's golden acorns after the grant, as the backend answered.
  virtual engine::Event<const std::string&, std::optional<double>>& PurchaseCompleted() = 0;
};

class GoogleShopController final : public IShopController,
                                   public engine::services::IStoreListener,
                                   public std::enable_shared_from_this<GoogleShopController> {
 public:
  static constexpr const char* kValidateFunction = "ValidateStorePurchase";

  GoogleShopController(std::shared_ptr<engine::services::IPurchaseService> service,
                       Backend::ITrackingModule& tracking);

  // Does nothing when initialised; otherwise registers every catalogue id as a consumable
  // product and starts the purchase service.
  void InitializePurchasing() override;
  // Starts the purchase of a catalogue product. Throws InvalidOperationException when the
  // service is not initialised, the catalogue does not hold the product or its grant could not
  // be made; nothing is paid then.
  void BuyProductID(const std::string& productId) override;
  // The store's price text; the empty text and an error in the log when it cannot be had.
  std::string GetLocalizedPrizeOfProduct(const std::string& productId) const override;
  const Catalogue& Catalog() const override { return catalog_; }
  void SetCatalog(Catalogue catalog) override { catalog_ = std::move(catalog); }
  StoreMap& Stores() override { return stores_; }
  const StoreMap& Stores() const override { return stores_; }
  bool IsInitialized() const override { return m_StoreController != nullptr; }
  engine::Event<const std::string&, std::optional<double>>& PurchaseCompleted() override {
    return purchaseCompleted_;
  }
  const std::string& LastBoughtProductID() const { return lastBoughtProductID; }

  // The purchase service's callbacks.
  void OnInitialized(engine::services::IStoreController& controller) override;
  void OnInitializeFailed(engine::services::InitializationFailureReason reason) override;
  engine::services::PurchaseProcessingResult ProcessPurchase(
      const engine::services::Product& product) override;
  void OnPurchaseFailed(const engine::services::Product& product,
                        engine::services::PurchaseFailureReason reason) override;

 private:
  void OnValidated(const engine::services::Product& product,
                   const engine::services::FunctionResult& answer);

  std::shared_ptr<engine::services::IPurchaseService> service_;
  Backend::ITrackingModule& tracking_;
  // The store's controller; it belongs to the service held above, so it lives as long.
  engine::services::IStoreController* m_StoreController = nullptr;
  Catalogue catalog_;
  StoreMap stores_;
  std::string lastBoughtProductID;
  // Transactions whose receipt is with the backend now: sent once, however often delivered.
  std::set<std::string> validating_;
  engine::Event<const std::string&, std::optional<double>> purchaseCompleted_;
  std::shared_ptr<const bool> lifetime_ = std::make_shared<const bool>(true);
};

}  // namespace Orlin::Shop
