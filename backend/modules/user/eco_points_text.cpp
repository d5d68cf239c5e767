/*
 * Writes the eco-point balance in one fixed culture and reads it back in two steps, invariant
 * first and device culture second.
 */
#include "backend/modules/user/eco_points_text.h"

#include "engine/runtime/culture.h"
#include "engine/runtime/number_format.h"

namespace Orlin::Backend {

std::string FormatEcoPoints(double ecoPoints) {
  return engine::FormatNumber(ecoPoints, "N0", engine::CultureInfo::InvariantCulture());
}

std::optional<double> ParseEcoPoints(std::string_view text) {
  using engine::NumberStyles;
  constexpr NumberStyles kWhole = NumberStyles::Integer | NumberStyles::AllowThousands;
  // With a German device culture, "1.234" fails here because no decimal point is allowed, and the
  // second attempt reads it as 1234.
  if (auto value = engine::TryParse<double>(text, kWhole, engine::CultureInfo::InvariantCulture()))
    return value;
  return engine::TryParse<double>(text, kWhole, engine::CultureInfo::CurrentCulture());
}

}  // namespace Orlin::Backend
