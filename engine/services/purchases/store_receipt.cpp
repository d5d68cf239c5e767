/*
 * Turns a transaction into signed text and back. SignReceipt writes the fields as JSON text, signs
 * that text and wraps both in an outer object. CheckReceipt undoes this in a fixed order: size,
 * outer object, signature, and only then the payload's own fields. Each step that fails ends the
 * check with its own reason.
 */
#include "engine/services/purchases/store_receipt.h"

#include <nlohmann/json.hpp>

#include "engine/services/backend/bounded_json.h"

namespace engine::services {
namespace {

using nlohmann::json;

// Null stands for both a missing member and one of another type, so callers test once. The pointer
// leads into `object`, which must outlive it.
const json* Member(const json& object, const char* key, json::value_t type) {
  const auto it = object.find(key);
  if (it == object.end()) return nullptr;
  // The parser stores a non-negative integer as number_unsigned, so a plain type comparison would
  // refuse a time such as 638000000000000000.
  if (type == json::value_t::number_integer) return it->is_number_integer() ? &*it : nullptr;
  return it->type() == type ? &*it : nullptr;
}

}  // namespace

std::string SignReceipt(const StoreReceipt& receipt, const Ed25519::SecretKey& storeKey) {
  // The payload is kept as text inside the outer object, so the signed bytes survive the outer
  // parse unchanged.
  const std::string payload = json{
      {"TransactionId", receipt.transactionId},
      {"ProductId", receipt.productId},
      {"PurchaseTime", receipt.purchaseTicks},
      {"AppId", receipt.appId}}.dump();
  const Ed25519::Signature signature = Ed25519::Sign(storeKey, payload);
  return json{{"Payload", payload}, {"Signature", Ed25519::ToText(signature)}}.dump();
}

std::variant<StoreReceipt, ReceiptRefusal> CheckReceipt(std::string_view text,
                                                        const Ed25519::PublicKey& storeKey) {
  if (text.size() > kMaxReceiptSize) return ReceiptRefusal{"the receipt is too long"};
  const json outer = ParseBoundedJsonOrDiscarded(text, 4);
  if (outer.is_discarded() || !outer.is_object()) {
    return ReceiptRefusal{"the receipt is not a JSON object"};
  }
  const json* payload = Member(outer, "Payload", json::value_t::string);
  const json* signatureText = Member(outer, "Signature", json::value_t::string);
  if (payload == nullptr || signatureText == nullptr) {
    return ReceiptRefusal{"the receipt lacks its payload or signature"};
  }
  const auto signature = Ed25519::SignatureFromText(signatureText->get<std::string>());
  if (!signature) return ReceiptRefusal{"the receipt's signature is not a signature"};
  // Verified as the string that arrived, never as re-written JSON, because other spacing would be
  // other bytes. The reference points into `outer`.
  const std::string& signedText = payload->get_ref<const std::string&>();
  if (!Ed25519::Verify(storeKey, signedText, *signature)) {
    return ReceiptRefusal{"the receipt's signature is not the store's"};
  }
  // Signed by the store: what follows only guards against a store that wrote a bad payload.
  const json fields = ParseBoundedJsonOrDiscarded(signedText, 4);
  if (fields.is_discarded() || !fields.is_object()) {
    return ReceiptRefusal{"the receipt's payload is not a JSON object"};
  }
  const json* transaction = Member(fields, "TransactionId", json::value_t::string);
  const json* product = Member(fields, "ProductId", json::value_t::string);
  const json* time = Member(fields, "PurchaseTime", json::value_t::number_integer);
  const json* app = Member(fields, "AppId", json::value_t::string);
  if (transaction == nullptr || product == nullptr || time == nullptr || app == nullptr) {
    return ReceiptRefusal{"the receipt's payload lacks a field"};
  }
  StoreReceipt receipt{transaction->get<std::string>(), product->get<std::string>(),
                       time->get<std::int64_t>(), app->get<std::string>()};
  // Fields that are present can still be empty. Only these two ids are tested for that; the app id
  // is handed on as signed.
  if (receipt.transactionId.empty() || receipt.productId.empty()) {
    return ReceiptRefusal{"the receipt names no transaction or product"};
  }
  return receipt;
}

}  // namespace engine::services
