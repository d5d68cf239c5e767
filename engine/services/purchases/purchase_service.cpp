/*
 * Plays the part of a phone store: it lists products, takes purchases, signs a receipt for each
 * and hands them to the listener. A purchase enters pending_ and its file before the listener
 * hears of it, and leaves when the listener answers Complete or confirms it later. What is left is
 * read back by the constructor and delivered after the next successful Initialize. The signing key
 * is kept in the same state folder, so receipts from an earlier run still match ReceiptKey.
 */
#include "engine/services/purchases/purchase_service.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <fstream>
#include <sstream>
#include <utility>

#include "engine/core/clocks.h"
#include "engine/core/file_replace.h"
#include "engine/core/log.h"
#include "engine/runtime/guid.h"
#include "engine/services/backend/bounded_json.h"
#include "engine/services/purchases/store_receipt.h"

namespace engine::services {
namespace {

constexpr const char* kKeyFile = "store_key";
constexpr const char* kPendingFile = "pending_purchases.json";

// None means the file could not be opened, which callers treat as not there yet; an empty file
// gives an empty string.
std::optional<std::string> ReadText(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  if (!in) return std::nullopt;
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

// Written readable by the owner only: the key signs receipts that are worth money.
bool WritePrivateFile(const std::filesystem::path& file, std::string_view text) {
  // The mode is passed to open itself, so a newly created file is at no moment readable by others.
  const int fd = ::open(file.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
  if (fd < 0) return false;
  // A short write counts as a failure; it is not continued.
  bool ok = ::write(fd, text.data(), text.size()) == static_cast<ssize_t>(text.size());
  // The system call stands before "&& ok" here and in the close below, so both run even after a
  // failed write and the descriptor is not leaked.
  ok = ::fsync(fd) == 0 && ok;
  return ::close(fd) == 0 && ok;
}

}  // namespace

std::string_view InitializationFailureReasonName(InitializationFailureReason reason) {
  switch (reason) {
    case InitializationFailureReason::PurchasingUnavailable:
      return "PurchasingUnavailable";
    case InitializationFailureReason::NoProductsAvailable:
      return "NoProductsAvailable";
    case InitializationFailureReason::AppNotKnown:
      return "AppNotKnown";
  }
  // Reached only by a value outside the enum, which is possible because scripted failure codes are
  // cast to it unchecked.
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

LocalPurchaseService::LocalPurchaseService() : LocalPurchaseService(LocalPurchaseOptions{}) {}

LocalPurchaseService::LocalPurchaseService(LocalPurchaseOptions options)
    : options_(std::move(options)) {
  LoadKey();
  LoadPending();
}

void LocalPurchaseService::LoadKey() {
  // Without a folder the key lasts as long as this object, so its receipts do not match the key of
  // the next one.
  if (options_.stateFolder.empty()) {
    secret_ = Ed25519::NewSecretKey();
    return;
  }
  const std::filesystem::path file = options_.stateFolder / kKeyFile;
  if (const auto text = ReadText(file)) {
    if (const auto key = Ed25519::SecretKeyFromText(*text)) {
      secret_ = *key;
      return;
    }
    std::error_code ignored;
    // Moved aside first, since the write below would truncate the damaged file. A failed rename is
    // ignored and a new key is made anyway.
    std::filesystem::rename(file, options_.stateFolder / "store_key.corrupt", ignored);
    Debug::LogError("Store: the key file '" + file.string() +
                    "' is damaged; it is kept as store_key.corrupt and a new key is made");
  }
  secret_ = Ed25519::NewSecretKey();
  std::error_code error;
  // The error is not looked at: if the folder is missing, the write below fails and logs it.
  std::filesystem::create_directories(options_.stateFolder, error);
  if (!WritePrivateFile(file, Ed25519::ToText(secret_))) {
    Debug::LogError("Store: cannot write the key file '" + file.string() +
                    "'; receipts of this run cannot be checked after a restart");
  }
}

void LocalPurchaseService::LoadPending() {
  if (options_.stateFolder.empty()) return;
  const std::filesystem::path file = options_.stateFolder / kPendingFile;
  const auto text = ReadText(file);
  if (!text) return;
  const nlohmann::json list = ParseBoundedJsonOrDiscarded(*text);
  // Also catches text the parser discarded, as that result is not an array. The service then
  // starts with nothing pending.
  if (!list.is_array()) {
    Debug::LogError("Store: the pending purchases in '" + file.string() + "' cannot be read");
    return;
  }
  for (const nlohmann::json& entry : list) {
    if (!entry.is_object()) continue;
    Product product;
    product.definition.id = entry.value("ProductId", std::string());
    product.storeSpecificId = entry.value("StoreSpecificId", std::string());
    product.transactionId = entry.value("TransactionId", std::string());
    product.receipt = entry.value("Receipt", std::string());
    // Without a product id or a transaction id a purchase could be neither matched to a product
    // nor confirmed.
    if (product.definition.id.empty() || product.transactionId.empty()) continue;
    // The key is read before the move takes effect: std::move is only a cast, and the assignment
    // runs last.
    pending_[product.transactionId] = std::move(product);
  }
}

// Rewrites the whole list from pending_, so call it after every change to the map. Price data and
// product type are not stored; DeliverPending fills them in again.
void LocalPurchaseService::SavePending() const {
  if (options_.stateFolder.empty()) return;
  nlohmann::json list = nlohmann::json::array();
  for (const auto& [id, product] : pending_) {
    list.push_back({{"TransactionId", id},
                    {"ProductId", product.definition.id},
                    {"StoreSpecificId", product.storeSpecificId},
                    {"Receipt", product.receipt}});
  }
  std::error_code ignored;
  std::filesystem::create_directories(options_.stateFolder, ignored);
  if (!ReplaceFileContents(options_.stateFolder / kPendingFile, list.dump())) {
    Debug::LogError("Store: cannot write the pending purchases under '" +
                    options_.stateFolder.string() + "'");
  }
}

void LocalPurchaseService::DeliverPending(const std::shared_ptr<IStoreListener>& target) {
  // A copy: the listener may confirm (and so remove) purchases while it is told of them.
  const std::map<std::string, Product> waiting = pending_;
  for (const auto& [id, stored] : waiting) {
    // Skips a purchase that the listener confirmed during an earlier turn of this loop.
    if (!pending_.count(id)) continue;
    Product product = stored;
    // A purchase read from the file has no metadata and the default type. If the store no longer
    // lists the product, it is delivered like that.
    if (const Product* known = FindProduct(product.definition.id)) {
      product.metadata = known->metadata;
      product.definition.type = known->definition.type;
    }
    if (target->ProcessPurchase(product) == PurchaseProcessingResult::Complete) {
      pending_.erase(id);
      SavePending();
    }
  }
}

void LocalPurchaseService::Initialize(const std::vector<ProductDefinition>& products,
                                      std::weak_ptr<IStoreListener> listener) {
  // Set at once rather than in the callback, so InitiatePurchase reports to the newest listener
  // even if this initialisation fails.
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
          // Three cases: a set price is used, an entry holding none leaves the product without
          // metadata, and no entry at all gives the $0.99 default.
          product.metadata = it != metadata_.end()
                                 ? it->second
                                 : ProductMetadata{"$0.99", definition.id, "USD", 0.99};
          products_.push_back(std::move(product));
        }
        const auto target = listener.lock();
        // Happens for an empty request or when every requested id is unlisted.
        if (products_.empty()) {
          if (target) target->OnInitializeFailed(InitializationFailureReason::NoProductsAvailable);
          return;
        }
        // Set even when the listener is gone, and before OnInitialized, so the listener sees a
        // controller that is ready.
        initialized_ = true;
        if (!target) return;
        target->OnInitialized(*this);
        // As a real store: purchases paid for but never confirmed come again.
        DeliverPending(target);
      },
      [listener](const ScriptedFailure& f) {
        if (const auto target = listener.lock()) {
          target->OnInitializeFailed(static_cast<InitializationFailureReason>(f.code));
        }
      });
}

// The pointer goes into products_ and is valid only until Initialize rebuilds that list.
Product* LocalPurchaseService::Find(const std::string& productId) {
  for (Product& product : products_) {
    if (product.definition.id == productId) return &product;
  }
  return nullptr;
}

const Product* LocalPurchaseService::FindProduct(const std::string& productId) const {
  // The cast only shares the search; Find changes nothing.
  return const_cast<LocalPurchaseService*>(this)->Find(productId);
}

void LocalPurchaseService::InitiatePurchase(const std::string& productId) {
  // Reports a failure with the listed product or, for an id the store does not know, with a bare
  // one carrying just that id.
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
        // Looked up when the call runs, not when it was requested, as products_ may have been
        // rebuilt in between.
        Product* product = Find(productId);
        if (!initialized_) return fail(PurchaseFailureReason::PurchasingUnavailable);
        if (product == nullptr) return fail(PurchaseFailureReason::ProductUnavailable);
        // The map is keyed by transaction, so the product has to be searched for. Purchases
        // restored from the file count too: a product cannot be bought again until its earlier
        // purchase is settled.
        for (const auto& [id, waiting] : pending_) {
          if (waiting.definition.id == productId) {
            return fail(PurchaseFailureReason::ExistingPurchasePending);
          }
        }
        // The payment is taken: from here the purchase is kept until it is confirmed.
        product->transactionId = "GPA." + Guid::NewGuid().ToString();
        product->receipt = SignReceipt(
            {product->transactionId, productId, Clocks::Wall().UtcNowTicks(), options_.appId},
            secret_);
        // Stored and saved before the listener is called, so a process that ends during
        // ProcessPurchase still finds the purchase in the file next time.
        pending_[product->transactionId] = *product;
        SavePending();
        const auto target = listener_.lock();
        // With no listener left the purchase stays pending, just as if the answer had been
        // Pending.
        if (target && target->ProcessPurchase(*product) == PurchaseProcessingResult::Complete) {
          pending_.erase(product->transactionId);
          SavePending();
        }
      },
      [fail](const ScriptedFailure& f) { fail(static_cast<PurchaseFailureReason>(f.code)); });
}

void LocalPurchaseService::ConfirmPendingPurchase(const Product& product) {
  calls_.Call(
      "ConfirmPendingPurchase", {{"transactionId", product.transactionId}}, [] {},
      [](const ScriptedFailure&) {});
  // Takes effect immediately, whatever the script says. Confirming an unknown or already settled
  // transaction changes nothing and skips the file write.
  if (pending_.erase(product.transactionId) > 0) SavePending();
}

void LocalPurchaseService::SetMetadata(const std::string& productId,
                                       std::optional<ProductMetadata> metadata) {
  // An empty value is stored as an entry of its own, which Initialize tells apart from a product
  // never set.
  metadata_[productId] = std::move(metadata);
}

}  // namespace engine::services
