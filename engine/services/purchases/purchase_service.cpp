#include "engine/services/purchases/purchase_service.h"

#include <algorithm>
#include <utility>

namespace engine::services {

std::string_view InitializationFailureReasonName(InitializationFailureReason reason) {
  switch (reason) {
    case InitializationFailureReason::PurchasingUnavailable:
      return "PurchasingUnavailable";
    case InitializationFailureReason::NoProductsAvailable:
      return "NoProductsAvailable";
    case InitializationFailureReason::AppNotKnown:
      return "AppNotKnown";
  }
  return "PurchasingUnavailable";
}

std::string_view PurchaseFailureReasonName(PurchaseFailureReason reason) {
  switch (reason) {
    case PurchaseFailureReason::PurchasingUnavailable:
      return "PurchasingUnavailable";
    case PurchaseFailureReason::ExistingPurchasePending:
      return "ExistingPurchasePending";
    case PurchaseFailureReason::ProductUnavailable:
      return "ProductUnavailable";
    case PurchaseFailureReason::SignatureInvalid:
      return "SignatureInvalid";
    case PurchaseFailureReason::UserCancelled:
      return "UserCancelled";
    case PurchaseFailureReason::PaymentDeclined:
      return "PaymentDeclined";
    case PurchaseFailureReason::DuplicateTransaction:
      return "DuplicateTransaction";
    case PurchaseFailureReason::Unknown:
      return "Unknown";
  }
  return "Unknown";
}

void LocalPurchaseService::Initialize(const std::vector<ProductDefinition>& products,
                                      std::weak_ptr<IStoreListener> listener) {
  listener_ = listener;
  nlohmann::json ids = nlohmann::json::array();
  for (const ProductDefinition& p : products) ids.push_back(p.id);
  calls_.Call(
      "Initialize", {{"products", ids}},
      [this, products, listener] {
        products_.clear();
        for (const ProductDefinition& definition : products) {
          if (std::find(unlisted_.begin(), unlisted_.end(), definition.id) != unlisted_.end()) {
            continue;
          }
          Product product{definition, "store." + definition.id, std::nullopt, ""};
          const auto it = metadata_.find(definition.id);
          product.metadata = it != metadata_.end()
                                 ? it->second
                                 : ProductMetadata{"$0.99", definition.id, "USD", 0.99};
          products_.push_back(std::move(product));
        }
        const auto target = listener.lock();
        if (products_.empty()) {
          if (target) target->OnInitializeFailed(InitializationFailureReason::NoProductsAvailable);
          return;
        }
        initialized_ = true;
        if (target) target->OnInitialized(*this);
      },
      [listener](const ScriptedFailure& f) {
        if (const auto target = listener.lock()) {
          target->OnInitializeFailed(static_cast<InitializationFailureReason>(f.code));
        }
      });
}

Product* LocalPurchaseService::Find(const std::string& productId) {
  for (Product& product : products_) {
    if (product.definition.id == productId) return &product;
  }
  return nullptr;
}

const Product* LocalPurchaseService::FindProduct(const std::string& productId) const {
  return const_cast<LocalPurchaseService*>(this)->Find(productId);
}

void LocalPurchaseService::InitiatePurchase(const std::string& productId) {
  auto fail = [this, productId](PurchaseFailureReason reason) {
    const auto target = listener_.lock();
    if (!target) return;
    if (const Product* known = FindProduct(productId)) {
      target->OnPurchaseFailed(*known, reason);
      return;
    }
    Product unknown;
    unknown.definition.id = productId;
    unknown.storeSpecificId = productId;
    target->OnPurchaseFailed(unknown, reason);
  };
  calls_.Call(
      "InitiatePurchase", {{"productId", productId}},
      [this, productId, fail] {
        Product* product = Find(productId);
        if (!initialized_) return fail(PurchaseFailureReason::PurchasingUnavailable);
        if (product == nullptr) return fail(PurchaseFailureReason::ProductUnavailable);
        for (const auto& [id, waiting] : pending_) {
          if (waiting.definition.id == productId) {
            return fail(PurchaseFailureReason::ExistingPurchasePending);
          }
        }
        product->transactionId = "T" + std::to_string(++transactions_);
        const auto target = listener_.lock();
        if (target && target->ProcessPurchase(*product) == PurchaseProcessingResult::Pending) {
          pending_[product->transactionId] = *product;
        }
      },
      [fail](const ScriptedFailure& f) { fail(static_cast<PurchaseFailureReason>(f.code)); });
}

void LocalPurchaseService::ConfirmPendingPurchase(const Product& product) {
  calls_.Call(
      "ConfirmPendingPurchase", {{"transactionId", product.transactionId}}, [] {},
      [](const ScriptedFailure&) {});
  pending_.erase(product.transactionId);
}

void LocalPurchaseService::SetMetadata(const std::string& productId,
                                       std::optional<ProductMetadata> metadata) {
  metadata_[productId] = std::move(metadata);
}

}  // namespace engine::services
