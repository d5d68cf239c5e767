// The parameters of an analytics event: an ordered map from text keys to values. The catalogue's
// events carry ints and texts; other value types are carried to the backend's event log only.
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <variant>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "backend/modules/ports/service_ports.h"

namespace Orlin::Backend {

using TrackingValue = std::variant<int, std::int64_t, float, double, bool, std::string>;
using TrackingParameters = std::vector<std::pair<std::string, TrackingValue>>;

// One analytics parameter per entry, in order: a 32-bit int becomes a whole number, a text a
// text, a double a floating-point value; entries of any other type are left out.
std::vector<engine::services::AnalyticsParameter> ToAnalyticsParameters(
    const TrackingParameters& parameters);
// The map as a JSON object for the backend's player event log, every entry kept.
nlohmann::json ToEventBody(const TrackingParameters& parameters);

}  // namespace Orlin::Backend
