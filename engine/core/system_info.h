// Facts about the device the program runs on.
#pragma once

#include <string>

namespace engine {

class SystemInfo {
 public:
  // The operating system's description, e.g. "Linux 6.1.0 Debian" or "iPhone OS 13.3.1".
  static const std::string& OperatingSystem();
  // Replaces the description (tests, the platform layer); an empty text restores the real one.
  static void SetOperatingSystem(std::string description);
};

}  // namespace engine
