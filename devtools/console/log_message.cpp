#include "devtools/console/log_message.h"

#include <array>

namespace Quarn {

glm::vec4 LogMessage::GetLogMessageColor(engine::LogType type) {
  constexpr glm::vec4 kWhite(1, 1, 1, 1), kRed(1, 0, 0, 1), kYellow(1, 0.9215686f, 0.0156863f, 1);
  // By the engine's numbering: Error, Assert, Warning, Log, Exception.
  static constexpr std::array<glm::vec4, 5> kColors = {kRed, kWhite, kYellow, kWhite, kRed};
  const auto index = static_cast<std::size_t>(type);
  return index < kColors.size() ? kColors[index] : kWhite;
}

}  // namespace Quarn
