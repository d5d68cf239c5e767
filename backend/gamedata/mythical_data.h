// Rows of the Mythicals table.
#pragma once

#include <string>

#include "backend/art/art_lists.h"
#include "backend/gamedata/creature_row_art.h"
#include "backend/gamedata/game_data_enums.h"
#include "engine/core/type_registry.h"

namespace Orlin::GameData {

class MythicalData
    : public CreatureRowArt<MythicalData, Art::MythicalSpriteList, Art::MythicalArchetypeList> {
 public:
  ORLIN_REFLECT(MythicalData);

  std::string Name;
  bool Active = false;
  MythicalEnum::MythicalSpecies Species = MythicalEnum::MythicalSpecies::None;
  std::string BackgroundColor;
  int BoostPercentage = 0;
  int Duration = 0;

  static constexpr const char* kArtKind = "mythical";

  std::string DaySevenIconId() const { return Name + "_Icon"; }
  static std::string DaySevenIconBundle() { return "AssetBundles/daysevenmythicalsprites"; }

  // Like the icons, through the one mythical sprite list: they load one after another.
  engine::Routine GetDaySevenIcon(Art::SpriteCallback callback) const;
};

}  // namespace Orlin::GameData

ORLIN_DECLARE_TYPE(Orlin::GameData::MythicalData)
