// The text form of the eco-point balance in the backend's user data: a whole number with group
// separators. It is written in the invariant culture ("1,234,567") so that every device reads it
// alike; older values may have been written under the device culture ("1.234.567" in German), so
// reading accepts both forms.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace Orlin::Backend {

// The balance rounded to a whole number, with invariant group separators.
std::string FormatEcoPoints(double ecoPoints);
// The invariant form first, then the device culture's; decimals are refused in both, since the
// value is always written whole (this keeps "1.234" from reading as one and a bit).
std::optional<double> ParseEcoPoints(std::string_view text);

}  // namespace Orlin::Backend
