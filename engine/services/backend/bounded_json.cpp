/*
 * Parses JSON under a nesting limit and measures the nesting of values already built.
 */
#include "engine/services/backend/bounded_json.h"

#include <utility>
#include <vector>

namespace engine::services {

using nlohmann::json;

json ParseBoundedJson(std::string_view text, int limit) {
  return RegistryJsonReader::ParseBounded(text, limit);
}

// Only depth and JSON errors become a discarded value; other exceptions pass through.
json ParseBoundedJsonOrDiscarded(std::string_view text, int limit) {
  try {
    return ParseBoundedJson(text, limit);
  } catch (const JsonTooDeep&) {
  } catch (const json::exception&) {
  }
  return json(json::value_t::discarded);
}

// With limit 1, [[1]] fails: the inner array is popped at depth 1, and 1 + 1 exceeds 1.
bool JsonWithinDepth(const json& value, int limit) {
  std::vector<std::pair<const json*, int>> pending{{&value, 0}};
  while (!pending.empty()) {
    const auto [at, depth] = pending.back();
    pending.pop_back();
    if (!at->is_structured()) continue;
    if (depth + 1 > limit) return false;
    for (const json& child : *at) pending.emplace_back(&child, depth + 1);
  }
  return true;
}

}  // namespace engine::services
