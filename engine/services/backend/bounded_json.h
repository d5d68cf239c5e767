// JSON from content files and from calls, bounded in nesting depth: a value nested deeper than
// any real document is refused with one clear error before anything copies, dumps or walks it
// recursively (which would run out of stack).
#pragma once

#include <stdexcept>
#include <string_view>

#include <nlohmann/json.hpp>

#include "engine/runtime/registry_json_reader.h"

namespace engine::services {

// Deeper than any document of the game (its deepest tables nest a handful of levels).
inline constexpr int kMaxJsonDepth = 64;

using JsonTooDeep = engine::JsonNestedTooDeep;

// json::parse that throws JsonTooDeep past `limit` levels of arrays and objects (and
// json::parse_error for damaged text), without building the deep part.
nlohmann::json ParseBoundedJson(std::string_view text, int limit = kMaxJsonDepth);

// The same without exceptions: a discarded value (is_discarded()) for damaged or too deep text.
nlohmann::json ParseBoundedJsonOrDiscarded(std::string_view text, int limit = kMaxJsonDepth);

// Whether `value` nests at most `limit` levels of arrays and objects (a scalar is 0, [] is 1);
// counted without recursion.
bool JsonWithinDepth(const nlohmann::json& value, int limit = kMaxJsonDepth);

}  // namespace engine::services
