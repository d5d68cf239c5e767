// Opening a web address from game texts or configuration in the system browser: only an
// absolute http or https address is handed over; anything else (a file path, a custom
// scheme, an empty text) is refused with a warning.
#pragma once

#include <string_view>

namespace Orlin::UI {

// True when `address` starts with "http://" or "https://" (scheme in any letter case) and has
// something after it.
bool IsWebAddress(std::string_view address);
// Opens `address` when it is a web address; false (and a warning) otherwise.
bool OpenWebAddress(std::string_view address);

}  // namespace Orlin::UI
