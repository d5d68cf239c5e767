// Thrown by operations called in the wrong mode of the program: `PlayingOnlyException` by those
// that need play mode (or must not run in it), `EditorOnlyException` by those meant only for
// design time. Both report the same fixed sentence whatever message they were given, so an
// uncaught one reads the same in the log.
#pragma once

#include <string>

#include "engine/runtime/exceptions.h"

namespace Quarn {

inline constexpr const char* kWrongModeMessage = "This should only be called in Editor mode.";

class PlayingOnlyException : public engine::Exception {
 public:
  PlayingOnlyException() : engine::Exception(kWrongModeMessage) {}
  explicit PlayingOnlyException(const std::string& /*message*/)
      : engine::Exception(kWrongModeMessage) {}
  const char* TypeName() const override { return "PlayingOnlyException"; }
};

class EditorOnlyException : public engine::Exception {
 public:
  EditorOnlyException() : engine::Exception(kWrongModeMessage) {}
  explicit EditorOnlyException(const std::string& /*message*/)
      : engine::Exception(kWrongModeMessage) {}
  const char* TypeName() const override { return "EditorOnlyException"; }
};

}  // namespace Quarn
