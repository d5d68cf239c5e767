/*
 * Tests the receipt check from two sides. The first test alters one thing at a time and expects
 * the refusal that belongs to that step, using receipts with valid signatures over bad payloads to
 * reach the last steps. The second damages a genuine receipt at random and allows just two
 * outcomes: a refusal, or exactly the fields that were signed.
 */
#include "engine/services/purchases/store_receipt.h"

#include <gtest/gtest.h>

#include <random>

#include <nlohmann/json.hpp>

namespace engine::services {
namespace {

using nlohmann::json;

// The time is a large non-negative integer, which the JSON parser stores as unsigned, so reading
// it back also exercises that case of the member lookup.
const StoreReceipt kBought{"GPA.7f3a", "HC_PACK_1", 638000000000000000, "org.orlin.game"};

// A receipt whose payload is `payload`, signed as the store signs.
std::string Signed(const std::string& payload, const Ed25519::SecretKey& key) {
  // Takes any text as payload, so it can sign what SignReceipt never writes: missing fields, wrong
  // types or broken JSON.
  return json{{"Payload", payload}, {"Signature", Ed25519::ToText(Ed25519::Sign(key, payload))}}
      .dump();
}

TEST(StoreReceipt, TheStoresSignatureOverTheExactPayloadIsWhatCounts) {
  const Ed25519::SecretKey key = Ed25519::NewSecretKey();
  const Ed25519::PublicKey store = Ed25519::PublicKeyOf(key);
  const std::string receipt = SignReceipt(kBought, key);
  const auto good = CheckReceipt(receipt, store);
  ASSERT_TRUE(std::holds_alternative<StoreReceipt>(good));
  const StoreReceipt& read = std::get<StoreReceipt>(good);
  EXPECT_EQ(read.transactionId, kBought.transactionId);
  EXPECT_EQ(read.productId, kBought.productId);
  EXPECT_EQ(read.purchaseTicks, kBought.purchaseTicks);
  EXPECT_EQ(read.appId, kBought.appId);

  json outer = json::parse(receipt);
  const std::string payload = outer["Payload"];
  json edited = json::parse(payload);
  // The signature is left as it was, so it no longer fits the payload.
  edited["ProductId"] = "HC_PACK_3";
  json swapped = outer;
  swapped["Payload"] = edited.dump();
  json reformatted = outer;
  reformatted["Payload"] = json::parse(payload).dump(1);  // same fields, other bytes
  std::string badSignature = outer["Signature"];
  // Always a real change: 'A' becomes 'B' and anything else becomes 'A'. The result is still a
  // Base64 letter at the same length, so it decodes and is refused by the verification, not as
  // malformed text.
  badSignature[3] = badSignature[3] == 'A' ? 'B' : 'A';
  json flipped = outer;
  flipped["Signature"] = badSignature;

  struct Case {
    const char* what;
    std::string text;
    // A part of the expected reason, enough to tell which step refused. A refusal for another
    // reason fails the test.
    const char* reason;
  };
  // The rows depend on the order of the checks. "AAAA" decodes to 3 bytes where an Ed25519
  // signature has 64, so it fails before verification. The numeric payload is refused before its
  // signature is looked at. The 4097 spaces are refused by length, before parsing could call them
  // "not a JSON object".
  const Case cases[] = {
      {"another product in the payload", swapped.dump(), "not the store's"},
      {"the payload re-written", reformatted.dump(), "not the store's"},
      {"a changed signature", flipped.dump(), "not the store's"},
      {"signed by someone else", SignReceipt(kBought, Ed25519::NewSecretKey()), "not the store's"},
      {"a signature of the wrong length", json{{"Payload", payload}, {"Signature", "AAAA"}}.dump(),
       "not a signature"},
      {"no signature", json{{"Payload", payload}}.dump(), "lacks"},
      {"a payload that is not text", json{{"Payload", 5}, {"Signature", badSignature}}.dump(),
       "lacks"},
      {"not JSON", "GPA.7f3a", "not a JSON object"},
      {"a list", "[1,2]", "not a JSON object"},
      {"far too long", std::string(kMaxReceiptSize + 1, ' '), "too long"},
      {"a signed payload without the app",
       Signed(json{{"TransactionId", "T"}, {"ProductId", "P"}, {"PurchaseTime", 1}}.dump(), key),
       "lacks a field"},
      {"a signed payload with a text time",
       Signed(
           json{{"TransactionId", "T"}, {"ProductId", "P"}, {"PurchaseTime", "1"}, {"AppId", "A"}}
               .dump(),
           key),
       "lacks a field"},
      {"a signed payload naming no product",
       Signed(json{{"TransactionId", "T"}, {"ProductId", ""}, {"PurchaseTime", 1}, {"AppId", "A"}}
                  .dump(),
              key),
       "names no"},
      {"a signed payload that is not JSON", Signed("{\"TransactionId\":", key), "not a JSON"},
  };
  for (const Case& c : cases) {
    const auto checked = CheckReceipt(c.text, store);
    ASSERT_TRUE(std::holds_alternative<ReceiptRefusal>(checked)) << c.what;
    EXPECT_NE(std::get<ReceiptRefusal>(checked).reason.find(c.reason), std::string::npos)
        << c.what << ": " << std::get<ReceiptRefusal>(checked).reason;
  }
}

// Random damage to a genuine receipt: never a throw, and nothing accepted that differs from what
// the store signed.
TEST(StoreReceipt, DamagedReceiptsAreRefusedOrReadAsSigned) {
  const Ed25519::SecretKey key = Ed25519::NewSecretKey();
  const Ed25519::PublicKey store = Ed25519::PublicKeyOf(key);
  const std::string receipt = SignReceipt(kBought, key);
  // The fixed seed repeats the same draws on every run, while the key is made anew.
  std::mt19937 random(20261228);
  int accepted = 0;
  for (int round = 0; round < 3000; ++round) {
    std::string damaged = receipt;
    const int edits = 1 + static_cast<int>(random() % 3);
    for (int e = 0; e < edits; ++e) {
      // Drawn again for each edit, since the length changes. At most three characters are ever
      // removed, so the text never becomes empty and the remainder is always defined.
      const std::size_t at = random() % damaged.size();
      switch (random() % 3) {
        case 0:
          // Any byte value, so the text may stop being valid UTF-8. The draw can also equal the
          // byte already there and change nothing.
          damaged[at] = static_cast<char>(random() % 256);
          break;
        case 1:
          damaged.erase(at, 1);
          break;
        default:
          // Inserts printable ASCII, from 32 (space) to 32 + 94 = 126.
          damaged.insert(at, 1, static_cast<char>(' ' + random() % 95));
          break;
      }
    }
    // Declared outside the macro so the result can be read after it. It starts as an empty
    // StoreReceipt, which the assignment replaces.
    std::variant<StoreReceipt, ReceiptRefusal> checked;
    ASSERT_NO_THROW(checked = CheckReceipt(damaged, store)) << damaged;
    if (const auto* read = std::get_if<StoreReceipt>(&checked)) {
      ++accepted;  // only damage outside the signed bytes (white space of the outer object)
      EXPECT_EQ(read->transactionId, kBought.transactionId);
      EXPECT_EQ(read->productId, kBought.productId);
      EXPECT_EQ(read->purchaseTicks, kBought.purchaseTicks);
      EXPECT_EQ(read->appId, kBought.appId);
    }
  }
  // Correct fields alone would not reveal a check that overlooks damage to the signature, so the
  // number accepted is held below a tenth of the 3000 rounds.
  EXPECT_LT(accepted, 300);
}

}  // namespace
}  // namespace engine::services
