#include "shop/shop_menu.h"

ORLIN_CLASS(Orlin::Shop::ShopMenu, "Orlin.Shop.ShopMenu")

namespace Orlin::Shop {

void ShopMenu::Reflect(engine::ClassBuilder<ShopMenu>&) {}

}  // namespace Orlin::Shop
