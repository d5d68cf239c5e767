// The shop's categories; a category's value is the position of its toggle in the shop menu.
#pragma once

namespace Orlin::UI {

enum class ShopCategory { OFFERS = 0, BOOSTER = 1, ECO = 2, GOLDEN_ACORN = 3 };

}  // namespace Orlin::UI
