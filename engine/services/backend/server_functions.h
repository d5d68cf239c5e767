// The server side of the local backend: the server functions the game calls, purchases and item
// consumption, with the rules a real server enforces. The server prices what it sells itself
// (the catalogue, today's offers, the tree upgrade), grants a claim once per period, debits a
// purchase only when the balance covers it, and hands reward items out at price 0 only against
// a claim it has recorded. Every call runs inside the caller's store transaction, so a refused
// or failed call changes nothing.
//
// Refusals take the form the callers expect: claims answer with a result key "error"; the
// shop's functions answer with a script error (so the client keeps its state); bad arguments
// are a script error.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <variant>

#include <nlohmann/json.hpp>

#include "engine/runtime/ed25519.h"
#include "engine/services/backend/backend_content.h"
#include "engine/services/backend/backend_store.h"
#include "engine/services/backend/backend_types.h"

namespace engine::services {

class ServerFunctions {
 public:
  ServerFunctions(BackendStore& store, const BackendContent& content,
                  std::function<std::int64_t()> nowTicks);

  // The store's public key that receipts are checked with (none: every receipt is refused).
  void SetStoreReceiptKey(std::optional<Ed25519::PublicKey> key) { storeKey_ = key; }

  // Gives a new account its starting balances.
  void OnAccountCreated(const std::string& playerId);

  // Runs the function for the player; none when there is no function of that name.
  std::optional<FunctionResult> Run(const std::string& playerId, const FunctionRequest& request);

  std::variant<PurchaseResult, BackendError> Purchase(const std::string& playerId,
                                                      const std::string& itemId, int price,
                                                      const std::string& currency);
  std::variant<ConsumeResult, BackendError> Consume(const std::string& playerId,
                                                    const std::string& itemInstanceId, int count);

  // The acorn price of finishing a tree upgrade with `secondsLeft` to go.
  static int TreeUpgradePrice(double secondsLeft);

 private:
  using json = nlohmann::json;

  std::int64_t Day() const;
  json UpdateProgress(const std::string& playerId, const json& args, const char* key,
                      const char* userDataKey);
  json DailyLoginClaim(const std::string& playerId, std::optional<int> day);
  json ClaimOnce(const std::string& playerId, const char* kind, const std::string& key);
  json ClaimAchievement(const std::string& playerId, const json& args);
  json ClaimTask(const std::string& playerId, const json& args);
  // The mole's acorn reward: at most once per shortest mole cooldown, the reward tier made
  // purchasable at price 0 once.
  json ClaimMoleReward(const std::string& playerId, const json& args);
  // Records the claim and grants the tier's acorns into `answer`, or adds "error" when the claim
  // was made before.
  json GrantTierOnce(const std::string& playerId, const char* kind, const std::string& key,
                     int tier, json answer);
  // The "HC" amount in the bundle of "reward_tier_" + tier (0 when there is none).
  std::int64_t TierAcorns(int tier) const;
  json TodaysOffers(const std::string& playerId);
  json DrawOffers(const std::string& playerId, std::int64_t day, int rerolls) const;
  void SaveOffers(const std::string& playerId, const json& offers);
  json Reroll(const std::string& playerId, const json& args);
  json UpdateOffer(const std::string& playerId, const json& args);
  json PayForTreeUpgrade(const std::string& playerId, const json& args);
  json ValidateStorePurchase(const std::string& playerId, const json& args);
  // Adds what a bundle (or an item with uses) brings: its currencies and the items with uses.
  void GrantContents(const std::string& playerId, const CatalogItem& item);

  BackendStore& store_;
  const BackendContent& content_;
  std::function<std::int64_t()> now_;
  std::optional<Ed25519::PublicKey> storeKey_;
};

}  // namespace engine::services
