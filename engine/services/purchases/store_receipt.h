// The signed receipt a store issues for each transaction, and its check. The receipt is the
// JSON text {"Payload": <text>, "Signature": <Base64>}: the payload is the JSON text of the
// transaction (transaction id, product id, purchase time in 100-ns ticks, app id) and the
// signature is Ed25519 over the payload's exact bytes, made with the store's secret key. Whoever
// holds the store's public key can check a receipt; nobody else can make one.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <variant>

#include "engine/runtime/ed25519.h"

namespace engine::services {

struct StoreReceipt {
  std::string transactionId;
  std::string productId;
  std::int64_t purchaseTicks = 0;
  std::string appId;
};

// Longer receipts are refused before they are parsed.
inline constexpr std::size_t kMaxReceiptSize = 4096;

std::string SignReceipt(const StoreReceipt& receipt, const Ed25519::SecretKey& storeKey);

// Why a receipt was refused, one line for the log.
struct ReceiptRefusal {
  std::string reason;
};

// The receipt's transaction when its signature is the store's and every field is present and of
// its type; otherwise why not. Never throws.
std::variant<StoreReceipt, ReceiptRefusal> CheckReceipt(std::string_view text,
                                                        const Ed25519::PublicKey& storeKey);

}  // namespace engine::services
