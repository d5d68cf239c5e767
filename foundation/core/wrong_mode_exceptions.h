// The framework's wrong-mode exceptions: PlayingOnlyException for operations that need play mode
// (or must not run in it, as the thrower says), EditorOnlyException for design-time operations.
// Both report the same fixed sentence as their message, whatever text they were given; the given
// text stays readable as Detail().
#pragma once

#include <string>
#include <utility>

#include "engine/runtime/exceptions.h"

namespace Quarn {

namespace detail {
inline constexpr const char* kWrongModeMessage = "This should only be called in Editor mode.";
}

#define QUARN_WRONG_MODE_EXCEPTION(Name)                                               \
  class Name : public engine::Exception {                                              \
   public:                                                                             \
    Name() : engine::Exception(detail::kWrongModeMessage) {}                           \
    explicit Name(std::string message)                                                 \
        : engine::Exception(detail::kWrongModeMessage), detail_(std::move(message)) {} \
    const std::string& Detail() const { return detail_; }                              \
    const char* TypeName() const override { return #Name; }                            \
                                                                                       \
   private:                                                                            \
    std::string detail_;                                                               \
  };

QUARN_WRONG_MODE_EXCEPTION(PlayingOnlyException)
QUARN_WRONG_MODE_EXCEPTION(EditorOnlyException)

#undef QUARN_WRONG_MODE_EXCEPTION

}  // namespace Quarn
