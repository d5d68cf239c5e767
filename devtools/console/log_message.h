// One captured message of the engine log, with the colour of its log type.
#pragma once

#include <string>

#include <glm/glm.hpp>

#include "engine/core/log.h"

namespace Quarn {

struct LogMessage {
  std::string message;
  std::string stackTrace;  // may be empty
  engine::LogType type = engine::LogType::Log;

  // Assert and Log white, Error and Exception red, Warning yellow (red, green, blue, alpha).
  static glm::vec4 GetLogMessageColor(engine::LogType type);
};

}  // namespace Quarn
