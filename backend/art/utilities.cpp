#include "backend/art/utilities.h"

#include <cmath>
#include <cstdint>
#include <cstdio>

ORLIN_DEFINE_TYPE(Orlin::Utilities, engine::Script, "Orlin.Utilities")

namespace Orlin {

void Utilities::Reflect(engine::ClassBuilder<Utilities>&) {}

std::string Utilities::FormatTime(double durationInSeconds) {
  // Whole seconds of the duration taken to the millisecond.
  const auto totalSeconds =
      static_cast<std::int64_t>(std::llround(std::fabs(durationInSeconds) * 1000.0) / 1000);
  const std::int64_t days = totalSeconds / 86400;
  const int hours = static_cast<int>(totalSeconds / 3600 % 24);
  const int minutes = static_cast<int>(totalSeconds / 60 % 60);
  const int seconds = static_cast<int>(totalSeconds % 60);
  char text[64];
  if (days > 0)
    std::snprintf(text, sizeof text, "%lldd %02dh", static_cast<long long>(days), hours);
  else if (hours > 0)
    std::snprintf(text, sizeof text, "%02dh %02dm", hours, minutes);
  else if (minutes > 0)
    std::snprintf(text, sizeof text, "%02dm %02ds", minutes, seconds);
  else
    std::snprintf(text, sizeof text, "%02ds", seconds);
  return text;
}

}  // namespace Orlin
