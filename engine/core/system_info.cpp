#include "engine/core/system_info.h"

#include <sys/utsname.h>

namespace engine {

namespace {
std::string Detect() {
  utsname u{};
  if (uname(&u) != 0) return "Unknown";
  return std::string(u.sysname) + " " + u.release;
}
std::string& Override() {
  static std::string text;
  return text;
}
}  // namespace

const std::string& SystemInfo::OperatingSystem() {
  static const std::string detected = Detect();
  return Override().empty() ? detected : Override();
}

void SystemInfo::SetOperatingSystem(std::string description) {
  Override() = std::move(description);
}

}  // namespace engine
