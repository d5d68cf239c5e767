/*
 * Turns one parameter list into the two shapes that the tracking module sends, a typed list for
 * analytics and a JSON object for the backend.
 */
#include "backend/modules/tracking/tracking_parameters.h"

#include <nlohmann/json.hpp>

namespace Orlin::Backend {

std::vector<engine::services::AnalyticsParameter> ToAnalyticsParameters(
    const TrackingParameters& parameters) {
  std::vector<engine::services::AnalyticsParameter> out;
  out.reserve(parameters.size());
  for (const auto& [key, value] : parameters) {
    // The match is on the exact stored type, so an int 5 passes as a 64-bit 5 while a std::int64_t
    // 5 is dropped.
    if (const int* i = std::get_if<int>(&value)) {
      out.push_back({key, static_cast<std::int64_t>(*i)});
    } else if (const std::string* s = std::get_if<std::string>(&value)) {
      out.push_back({key, *s});
    } else if (const double* d = std::get_if<double>(&value)) {
      out.push_back({key, *d});
    }
  }
  return out;
}

nlohmann::json ToEventBody(const TrackingParameters& parameters) {
  // Starting from an explicit object makes an empty list give {} instead of null.
  nlohmann::json body = nlohmann::json::object();
  for (const auto& entry : parameters) {
    // A repeated key overwrites the earlier value here, whereas the analytics list keeps both
    // entries.
    nlohmann::json& slot = body[entry.first];
    std::visit([&slot](const auto& v) { slot = v; }, entry.second);
  }
  return body;
}

}  // namespace Orlin::Backend
