// The member names of the game-data enumerations whose values run into the hundreds and
// thousands ("Caterpillar_V1" for 105, "SturdyNest" for 600): the registry names members up to
// 255 only. Badges and logs name species, sorts and mythicals by these.
#pragma once

#include <string>

#include "backend/gamedata/game_data_enums.h"

namespace Orlin::GameData {

// The member's name; its number as decimal text when the value has none.
std::string NameOf(AnimalEnum::AnimalSpecies species);
std::string NameOf(ItemEnum::ItemSort sort);
std::string NameOf(MythicalEnum::MythicalSpecies species);

}  // namespace Orlin::GameData
