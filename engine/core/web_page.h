// The page a web-browser player runs in. Empty when the program is not a web-browser player.
#pragma once

#include <string>

namespace engine {

class WebPage {
 public:
  // The page's absolute address, such as "https://example.org/game/index.html".
  static const std::string& AbsoluteURL();
  static void SetAbsoluteURL(std::string url);  // the web platform layer and tests
};

}  // namespace engine
