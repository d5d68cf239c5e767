// The shop's reroll offers, read from the title data "dailyOffersRerollItems".
#pragma once

#include <string>

#include "engine/core/type_registry.h"

namespace Orlin::Shop {

enum class DailyOfferRerollType : int { None = 0, Video = 1, Product = 2 };

class DailyOffersRerollData {
 public:
  ORLIN_REFLECT(DailyOffersRerollData);

  std::string Name;
  DailyOfferRerollType Type = DailyOfferRerollType::None;
};

}  // namespace Orlin::Shop

ORLIN_ENUM(Orlin::Shop::DailyOfferRerollType, "Orlin.Shop.DailyOfferRerollType")
ORLIN_DECLARE_TYPE(Orlin::Shop::DailyOffersRerollData)
