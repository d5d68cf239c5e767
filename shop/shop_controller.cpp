/*
 * Sells catalogue products for real money through the store service and settles a payment only
 * after the backend has checked its receipt. InitializePurchasing registers the products in
 * catalog_, which must be filled by then, and OnInitialized receives the controller that buying
 * and price lookups use. A purchase runs from BuyProductID to the store, returns through
 * ProcessPurchase, goes to the backend and ends in OnValidated. Until it is confirmed there it
 * stays pending, and validating_ holds the transactions whose answer is still awaited.
 */
#include "shop/shop_controller.h"

#include <utility>

#include <nlohmann/json.hpp>

#include "backend/modules/ports/service_ports.h"
#include "backend/modules/tracking/tracking_module.h"
#include "engine/core/log.h"
#include "engine/runtime/exceptions.h"
#include "shop/catalog_values.h"
#include "shop/purchase_type.h"

namespace Orlin::Shop {

using engine::Debug;
namespace svc = engine::services;

GoogleShopController::GoogleShopController(std::shared_ptr<svc::IPurchaseService> service,
                                           Backend::ITrackingModule& tracking)
    : service_(std::move(service)), tracking_(tracking) {}

void GoogleShopController::InitializePurchasing() {
  if (IsInitialized()) return;
  if (!service_) {
    Debug::LogError("OnInitializeFailed InitializationFailureReason:PurchasingUnavailable");
    return;
  }
  std::vector<svc::ProductDefinition> products;
  for (const svc::CatalogItem& item : catalog_) {
    products.push_back({item.itemId, svc::ProductType::Consumable});
  }
  // The service gets a weak pointer, which is empty unless a shared_ptr already owns this
  // controller.
  service_->Initialize(products, weak_from_this());
}

// Throws when the store is not ready, the catalogue lacks the product or it could not be granted.
// All three checks come before lastBoughtProductID changes.
void GoogleShopController::BuyProductID(const std::string& productId) {
  if (!IsInitialized()) throw engine::InvalidOperationException("IAP Service is not initialized!");
  const svc::CatalogItem* item = nullptr;
  for (const svc::CatalogItem& candidate : catalog_) {
    if (candidate.itemId == productId) {
      item = &candidate;
      break;
    }
  }
  // Refused before the store takes the money: a product the shop could not grant.
  if (item == nullptr) {
    throw engine::InvalidOperationException("The catalogue holds no product '" + productId + "'");
  }
  if (const auto problem = GrantProblem(*item)) {
    throw engine::InvalidOperationException("The product '" + productId +
                                            "' cannot be granted: " + *problem);
  }
  lastBoughtProductID = productId;
  m_StoreController->InitiatePurchase(productId);
}

// Every failure is logged and gives an empty string, so callers must read that as "no price".
std::string GoogleShopController::GetLocalizedPrizeOfProduct(const std::string& productId) const {
  if (!IsInitialized()) {
    Debug::LogError("Store not Initialized!!!");
    return "";
  }
  if (m_StoreController->Products().empty()) {
    Debug::LogError("Store products empty!!!");
    return "";
  }
  const svc::Product* product = m_StoreController->FindProduct(productId);
  if (product == nullptr) {
    Debug::LogError("Store products product empty!!!");
    return "";
  }
  if (!product->metadata) {
    Debug::LogError("Store product metadata empty!!!");
    return "";
  }
  return product->metadata->localizedPriceString;
}

void GoogleShopController::OnInitialized(svc::IStoreController& controller) {
  m_StoreController = &controller;
}

void GoogleShopController::OnInitializeFailed(svc::InitializationFailureReason reason) {
  Debug::LogError("OnInitializeFailed InitializationFailureReason:" +
                  std::string(svc::InitializationFailureReasonName(reason)));
}

// There is nothing to release here: a transaction enters validating_ only in ProcessPurchase.
void GoogleShopController::OnPurchaseFailed(const svc::Product& product,
                                            svc::PurchaseFailureReason reason) {
  Debug::Log("OnPurchaseFailed: FAIL. Product: '" + product.storeSpecificId +
             "', PurchaseFailureReason: " + std::string(svc::PurchaseFailureReasonName(reason)));
}

// Returns Pending on every path; the confirmation comes later from OnValidated. A failed insert
// means this transaction is already being checked, so a repeated delivery sends no second request.
svc::PurchaseProcessingResult GoogleShopController::ProcessPurchase(const svc::Product& product) {
  // The purchase stays with the store until the backend has granted it.
  if (!validating_.insert(product.transactionId).second)
    return svc::PurchaseProcessingResult::Pending;
  const auto& backend = Backend::BackendServices::Current().backend;
  if (!backend) {
    // No answer will come to clear the id, and left in place it would make later deliveries look
    // like duplicates.
    validating_.erase(product.transactionId);
    Debug::LogError("Store purchase of '" + product.definition.id +
                    "' not validated: no backend; it stays pending");
    return svc::PurchaseProcessingResult::Pending;
  }
  // The answer arrives later, so the callbacks copy the product and are tied to lifetime_, since
  // they use a bare `this`.
  backend->ExecuteFunction(
      Backend::Function(kValidateFunction, nlohmann::json{{"receipt", product.receipt}}),
      Backend::WhileAlive(lifetime_,
                          [this, product](const svc::FunctionResult& answer) {
                            validating_.erase(product.transactionId);
                            OnValidated(product, answer);
                          }),
      Backend::WhileAlive(lifetime_, [this, product](const svc::BackendError& error) {
        validating_.erase(product.transactionId);
        Debug::LogWarning("Store purchase of '" + product.definition.id + "' not validated yet (" +
                          error.Report() + "); it stays pending for the next start");
      }));
  return svc::PurchaseProcessingResult::Pending;
}

// Only "Granted" and "AlreadyRedeemed" confirm the purchase; every other answer is logged and
// leaves it pending.
void GoogleShopController::OnValidated(const svc::Product& product,
                                       const svc::FunctionResult& answer) {
  const std::string& productId = product.definition.id;
  // The object check must come first, as value() throws on any other JSON type. A missing key
  // reads as an empty string.
  if (answer.error || !answer.result || !answer.result->is_object()) {
    Debug::LogError("Store purchase of '" + productId + "' refused by the backend: " +
                    (answer.error ? answer.error->message : std::string("no answer")));
    return;
  }
  const nlohmann::json& result = *answer.result;
  const std::string status = result.value("Status", std::string());
  // Both ids must match, or the store would be told to finish a purchase this answer does not
  // cover.
  if (result.value("ProductId", std::string()) != productId ||
      result.value("TransactionId", std::string()) != product.transactionId) {
    Debug::LogError("Store purchase of '" + productId +
                    "': the backend answered for another purchase; it stays pending");
    return;
  }
  // Happens, for example, when the app stopped between the grant and the confirmation. No event is
  // sent, so the purchase is not counted twice.
  if (status == "AlreadyRedeemed") {
    Debug::Log("Store purchase of '" + productId + "' was granted before; confirmed");
    if (m_StoreController) m_StoreController->ConfirmPendingPurchase(product);
    return;
  }
  if (status != "Granted") {
    Debug::LogError("Store purchase of '" + productId + "': unknown answer '" + status + "'");
    return;
  }
  // {"HC": 100} gives 100, while a missing or non-numeric HC leaves this empty; the purchase is
  // still announced and confirmed.
  std::optional<double> acorns;
  if (const auto balances = result.find("VirtualCurrency");
      balances != result.end() && balances->is_object() && balances->contains("HC") &&
      balances->at("HC").is_number()) {
    acorns = balances->at("HC").get<double>();
  }
  tracking_.LogEvent("transaction_completed",
                     Backend::TrackingParameters{
                         {"type_id", std::string(PurchaseTypeName(PurchaseType::RealMoney))},
                         {"pack_id", productId},
                         {"type_amount", 1}});
  // Listeners run before the confirmation, so an exception from one leaves the purchase pending.
  purchaseCompleted_.Invoke(productId, acorns);
  if (m_StoreController) m_StoreController->ConfirmPendingPurchase(product);
}

}  // namespace Orlin::Shop
