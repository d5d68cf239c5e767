// The shop's full-screen menu "ShopMenu" as the HUD's buy buttons reach it (seam until the shop
// screen is built): the category the HUD asked it to show. The shop screen fills in its layout,
// the category toggles and the camera and bottom-bar handling when shown and hidden.
#pragma once

#include "engine/core/object.h"
#include "hud/abstract_menu_singleton.h"

namespace Orlin::Shop {

enum class ShopCategory : int { OFFERS = 0, BOOSTER = 1, ECO = 2, GOLDEN_ACORN = 3 };

class ShopMenu : public UI::AbstractMenuSingleton<ShopMenu> {
 public:
  ORLIN_REFLECT(ShopMenu);

  static constexpr const char* kMenuName = "ShopMenu";

  // Called right after the menu's activation was asked for.
  void ShowShopCategory(ShopCategory category) { shownCategory = category; }
  ShopCategory ShownCategory() const { return shownCategory; }

 private:
  ShopCategory shownCategory = ShopCategory::OFFERS;
};

}  // namespace Orlin::Shop

ORLIN_DECLARE_TYPE(Orlin::Shop::ShopMenu)
