/*
 * Registers a mythical row's own fields for reflection and loads its day-seven icon from a bundle
 * of its own.
 */
#include "backend/gamedata/mythical_data.h"

ORLIN_DEFINE_TYPE(Orlin::GameData::MythicalData, engine::NoBase, "Orlin.GameData.MythicalData")

namespace Orlin::GameData {

void MythicalData::Reflect(engine::ClassBuilder<MythicalData>& b) {
  b.Field<&MythicalData::Name>("Name")
      .Field<&MythicalData::Active>("Active")
      .Field<&MythicalData::Species>("Species")
      .Field<&MythicalData::BackgroundColor>("BackgroundColor")
      .Field<&MythicalData::BoostPercentage>("BoostPercentage")
      .Field<&MythicalData::Duration>("Duration");
}

// A row named Luna asks for Luna_Icon in daysevenmythicalsprites; both strings are computed at the
// call.
engine::Routine MythicalData::GetDaySevenIcon(Art::SpriteCallback callback) const {
  return Art::MythicalSpriteList::LoadAsnyc(std::move(callback), DaySevenIconId(),
                                            DaySevenIconBundle());
}

}  // namespace Orlin::GameData
