// The system clipboard: SDL2's while a video subsystem runs (a window), else one held in memory
// (headless runs and tests), so that a copy is never lost.
#pragma once

#include <string>
#include <string_view>

namespace engine {

class Clipboard {
 public:
  Clipboard() = delete;
  static void SetText(std::string_view text);
  static std::string GetText();
};

}  // namespace engine
