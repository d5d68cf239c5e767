/*
 * Registers the reroll offer's name and type with the engine's type registry, so lists of offers
 * can be read.
 */
#include "backend/gamedata/daily_offers_reroll_data.h"

ORLIN_DEFINE_TYPE(Orlin::Shop::DailyOffersRerollData, engine::NoBase,
                  "Orlin.Shop.DailyOffersRerollData")

namespace Orlin::Shop {

void DailyOffersRerollData::Reflect(engine::ClassBuilder<DailyOffersRerollData>& b) {
  b.Field<&DailyOffersRerollData::Name>("Name").Field<&DailyOffersRerollData::Type>("Type");
}

}  // namespace Orlin::Shop
