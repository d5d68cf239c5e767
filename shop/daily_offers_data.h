// The player's daily offers as the shop's server functions return them.
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json_fwd.hpp>

namespace Orlin::Shop {

// One daily offer slot: "OFFER_EMPTY", "OFFER_ANIMAL_" + species or "OFFER_CONSUMABLE_" + id.
struct OfferData {
  std::string ItemId;
  std::map<std::string, std::uint32_t> VirtualCurrencyPrices;  // the client reads "HC"
  int Available = 0;
  int Bought = 0;

  bool IsSoldOut() const { return Bought >= Available; }
};

struct DailyOffersData {
  double Date = 0;  // set by the server, not read by the client
  int CurrentRerolls = 0;
  std::vector<OfferData> AnimalOffers;
  std::vector<OfferData> ConsumableOffers;

  // The offers of a function result; none, with the reason in `problem`, when a key has the
  // wrong type or a list holds something other than offers. Missing keys keep their defaults.
  static std::optional<DailyOffersData> Read(const nlohmann::json& result, std::string& problem);
};

}  // namespace Orlin::Shop
