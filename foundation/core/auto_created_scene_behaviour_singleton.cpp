/*
 * Turns a runtime type into its bare class name by demangling it and trimming the result.
 */
#include "foundation/core/auto_created_scene_behaviour_singleton.h"

#include <cxxabi.h>

#include <cstdlib>
#include <memory>

namespace Quarn::detail {

std::string ShortTypeName(const std::type_info& type) {
  int status = 0;
  std::unique_ptr<char, void (*)(void*)> demangled(
      abi::__cxa_demangle(type.name(), nullptr, nullptr, &status), std::free);
  std::string name = status == 0 && demangled ? demangled.get() : type.name();
  // Template arguments go first, since they may contain "::" themselves: ns::Box<ns::Item> becomes
  // ns::Box, then Box.
  if (auto angle = name.find('<'); angle != std::string::npos) name.erase(angle);
  if (auto colon = name.rfind("::"); colon != std::string::npos) name.erase(0, colon + 2);
  return name;
}

}  // namespace Quarn::detail
