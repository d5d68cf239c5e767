/*
 * Turns catalogue ids and custom data texts into numbers and uses them to judge whether an item
 * can be granted. Custom data is parsed anew on each query, and anything unreadable becomes a JSON
 * value that is not an object. The number readers log the reason and return nothing, so
 * GrantProblem builds its answer from their empty results.
 */
#include "shop/catalog_values.h"

#include <charconv>
#include <cmath>

#include <nlohmann/json.hpp>

#include "engine/core/log.h"
#include "engine/services/backend/bounded_json.h"

namespace Orlin::Shop {
namespace {

// Absent text gives a null value and unparsable text a discarded one; neither is an object, so
// callers need a single is_object() check.
nlohmann::json ReadCustomData(const std::optional<std::string>& customData) {
  if (!customData) return nlohmann::json();
  return engine::services::ParseBoundedJsonOrDiscarded(*customData, 4);
}

// A decimal number in the invariant form: digits with an optional "." fraction and exponent, the
// whole text and nothing else.
std::optional<double> InvariantNumber(std::string_view text) {
  if (text.empty()) return std::nullopt;
  double value = 0;
  // from_chars ignores the locale. For "1,5" it stops at the comma, so `end` falls short of the
  // text's end and the value is refused.
  const auto [end, ec] =
      std::from_chars(text.data(), text.data() + text.size(), value, std::chars_format::general);
  if (ec != std::errc() || end != text.data() + text.size()) return std::nullopt;
  return value;
}

}  // namespace

std::optional<int> NumberAfterLastUnderscore(std::string_view id) {
  const std::size_t underscore = id.rfind('_');
  const std::string_view digits =
      underscore == std::string_view::npos ? std::string_view() : id.substr(underscore + 1);
  int value = 0;
  const char* last = digits.data() + digits.size();
  // from_chars alone would accept a minus sign, as in "ITEM_-5". An id without "_" or ending in it
  // leaves no digits and fails here too.
  const bool onlyDigits =
      !digits.empty() && digits.find_first_not_of("0123456789") == std::string_view::npos;
  if (onlyDigits) {
    const auto [end, ec] = std::from_chars(digits.data(), last, value);
    // Digits too large for an int, such as 99999999999, fail here and fall through to the error.
    if (ec == std::errc() && end == last) return value;
  }
  engine::Debug::LogError("Shop: '" + std::string(id) +
                          "' does not end in a number after its last '_'");
  return std::nullopt;
}

bool HasCustomData(const std::optional<std::string>& customData, std::string_view key) {
  const nlohmann::json data = ReadCustomData(customData);
  return data.is_object() && data.contains(key);
}

std::optional<double> CustomDataNumber(const std::optional<std::string>& customData,
                                       std::string_view key, std::string_view itemId) {
  const auto refuse = [&](const std::string& why) -> std::optional<double> {
    engine::Debug::LogError("Shop: the custom data \"" + std::string(key) + "\" of '" +
                            std::string(itemId) + "' " + why);
    return std::nullopt;
  };
  const nlohmann::json data = ReadCustomData(customData);
  if (!data.is_object()) return refuse("cannot be read: the custom data is not a JSON object");
  const auto it = data.find(key);
  if (it == data.end()) return refuse("is missing");
  std::optional<double> value;
  if (it->is_number()) value = it->get<double>();
  if (it->is_string()) value = InvariantNumber(it->get_ref<const std::string&>());
  // The finite check is needed because from_chars also reads "inf" and "nan". Booleans, lists and
  // other types leave `value` empty.
  if (!value || !std::isfinite(*value) || *value < 0) {
    return refuse("is not a number of at least 0: " + it->dump());
  }
  return value;
}

std::optional<std::string> GrantProblem(const engine::services::CatalogItem& item) {
  const bool bundle = item.bundle && item.bundle->bundledItems;
  if (bundle) {
    for (const std::string& id : *item.bundle->bundledItems) {
      // Tests whether a number was read, not its value, so a species number of 0 passes.
      if (id.find("ANIMAL") != std::string::npos && !NumberAfterLastUnderscore(id)) {
        return "the bundle item '" + id + "' names no species";
      }
    }
  }
  // A bundle is exempt from the "ECO" rule. A real-money item without the key passes, while one
  // that has it must have a readable value.
  const bool needsMultiplier =
      (!bundle && item.itemId.find("ECO") != std::string::npos) ||
      (!item.realCurrencyPrices.empty() && HasCustomData(item.customData, "Multiplier"));
  if (needsMultiplier && !CustomDataNumber(item.customData, "Multiplier", item.itemId)) {
    return "its \"Multiplier\" does not read";
  }
  return std::nullopt;
}

}  // namespace Orlin::Shop
