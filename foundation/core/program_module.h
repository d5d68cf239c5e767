// The module name written into saved streams for the program's own classes. Readers ignore the
// module a stream names (classes are found by their full names), so it matters only to streams
// read by other programs.
#pragma once

#include <string_view>

namespace Quarn {

inline constexpr std::string_view kProgramModule = "Orlin";

}  // namespace Quarn
