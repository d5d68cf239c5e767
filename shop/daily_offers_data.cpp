/*
 * Converts the server's daily offers from JSON into plain structs, checking types before each
 * conversion. The helpers return false and put a readable reason in `problem`, and the first
 * failure ends the whole read. Data filled in up to that point is dropped, so a caller gets either
 * a complete result or none.
 */
#include "shop/daily_offers_data.h"

#include <limits>

#include <nlohmann/json.hpp>

namespace Orlin::Shop {
namespace {

using nlohmann::json;

// A missing key counts as success and leaves `out` at its default.
bool ReadInt(const json& object, const char* key, int& out, std::string& problem) {
  const auto it = object.find(key);
  if (it == object.end()) return true;
  // 2.0 is refused as a floating-point value, and 3000000000 because it does not fit an int.
  if (!it->is_number_integer() || it->get<std::int64_t>() < std::numeric_limits<int>::min() ||
      it->get<std::int64_t>() > std::numeric_limits<int>::max()) {
    problem = std::string("'") + key + "' is not a whole number";
    return false;
  }
  out = it->get<int>();
  return true;
}

bool ReadOffer(const json& entry, OfferData& offer, std::string& problem) {
  if (!entry.is_object()) {
    problem = "an offer is not an object";
    return false;
  }
  const auto id = entry.find("ItemId");
  if (id == entry.end() || !id->is_string()) {
    problem = "an offer has no 'ItemId' text";
    return false;
  }
  offer.ItemId = id->get<std::string>();
  if (const auto prices = entry.find("VirtualCurrencyPrices"); prices != entry.end()) {
    if (!prices->is_object()) {
      problem = "the prices of '" + offer.ItemId + "' are not an object";
      return false;
    }
    for (const auto& [code, amount] : prices->items()) {
      // Parsed whole numbers from 0 upwards are stored as unsigned, so -5 and 1.5 are refused
      // while 0 is a valid price.
      if (!amount.is_number_unsigned() ||
          amount.get<std::uint64_t>() > std::numeric_limits<std::uint32_t>::max()) {
        problem = "the price '" + code + "' of '" + offer.ItemId + "' is not a price";
        return false;
      }
      offer.VirtualCurrencyPrices[code] = amount.get<std::uint32_t>();
    }
  }
  // Stops at the first bad field, so `problem` keeps the reason for that one.
  return ReadInt(entry, "Available", offer.Available, problem) &&
         ReadInt(entry, "Bought", offer.Bought, problem);
}

bool ReadList(const json& result, const char* key, std::vector<OfferData>& out,
              std::string& problem) {
  const auto it = result.find(key);
  if (it == result.end()) return true;
  if (!it->is_array()) {
    problem = std::string("'") + key + "' is not a list";
    return false;
  }
  // Offers read before a bad entry stay in `out`; Read() discards them by returning nothing.
  for (const json& entry : *it) {
    OfferData offer;
    if (!ReadOffer(entry, offer, problem)) return false;
    out.push_back(std::move(offer));
  }
  return true;
}

}  // namespace

std::optional<DailyOffersData> DailyOffersData::Read(const json& result, std::string& problem) {
  if (!result.is_object()) {
    problem = "the daily offers are not an object";
    return std::nullopt;
  }
  DailyOffersData data;
  if (const auto date = result.find("Date"); date != result.end()) {
    if (!date->is_number()) {
      problem = "'Date' is not a number";
      return std::nullopt;
    }
    data.Date = date->get<double>();
  }
  if (!ReadInt(result, "CurrentRerolls", data.CurrentRerolls, problem) ||
      !ReadList(result, "AnimalOffers", data.AnimalOffers, problem) ||
      !ReadList(result, "ConsumableOffers", data.ConsumableOffers, problem)) {
    return std::nullopt;
  }
  return data;
}

}  // namespace Orlin::Shop
