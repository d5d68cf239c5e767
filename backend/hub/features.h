// Server-switched features.
#pragma once

namespace Orlin::Backend {

enum class Features : int { RateMe = 0 };

}  // namespace Orlin::Backend
