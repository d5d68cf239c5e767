// The game's two currencies.
#pragma once

#include "engine/core/type_registry.h"

namespace Orlin::Backend {

// EcoPoints: the soft currency, mirrored as user data "Eco". HardCurrency: golden acorns, the
// backend's virtual currency "HC".
enum class CurrencyType : int { EcoPoints = 0, HardCurrency = 1 };

}  // namespace Orlin::Backend
