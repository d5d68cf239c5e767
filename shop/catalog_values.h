// Reading the values the backend's catalogue carries: the number at the end of an id (species,
// consumable id, offer number) and the numbers in an item's custom data ("Multiplier",
// "Currency", "Sale"). They are read the same in every culture ("1.5" is one and a half, also
// where the device writes "1,5"), and a value that does not read is refused with an error in the
// log naming the item, instead of an exception.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "engine/services/backend/backend_types.h"

namespace Orlin::Shop {

// The whole number after the last "_" of `id` ("ANIMAL_VISIT_107" gives 107); none, with an
// error logged, when there is no "_" or what follows is not only decimal digits.
std::optional<int> NumberAfterLastUnderscore(std::string_view id);

// Whether the custom data (a JSON object as text) holds `key`.
bool HasCustomData(const std::optional<std::string>& customData, std::string_view key);

// The number under `key` in the custom data, given as text ("1.5") or as a number; none, with an
// error logged naming `itemId`, when the key is missing, the data is not a JSON object or the
// value is not a finite number of at least 0.
std::optional<double> CustomDataNumber(const std::optional<std::string>& customData,
                                       std::string_view key, std::string_view itemId);

// Why a bought item could not be granted in full, checked before anything is paid: an animal in
// a bundle without its species number, an eco-point item or a real-money product whose
// "Multiplier" does not read. None when the grant can be made.
std::optional<std::string> GrantProblem(const engine::services::CatalogItem& item);

}  // namespace Orlin::Shop
