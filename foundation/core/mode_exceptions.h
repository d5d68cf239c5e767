// The framework's wrong-mode exceptions: an operation called outside play mode, or outside the
// editor. Both report the same fixed sentence as their message, whatever text they were given
// (the given text stays readable as GivenMessage).
#pragma once

#include <string>

#include "engine/runtime/exceptions.h"

namespace Quarn {

inline constexpr const char* kWrongModeMessage = "This should only be called in Editor mode.";

#define QUARN_MODE_EXCEPTION(Name)                                            \
  class Name : public engine::Exception {                                     \
   public:                                                                    \
    Name() : engine::Exception(kWrongModeMessage) {}                          \
    explicit Name(std::string message)                                        \
        : engine::Exception(kWrongModeMessage), given_(std::move(message)) {} \
    const char* TypeName() const override { return #Name; }                   \
    const std::string& GivenMessage() const { return given_; }                \
                                                                              \
   private:                                                                   \
    std::string given_;                                                       \
  };

QUARN_MODE_EXCEPTION(PlayingOnlyException)
QUARN_MODE_EXCEPTION(EditorOnlyException)

#undef QUARN_MODE_EXCEPTION

}  // namespace Quarn
