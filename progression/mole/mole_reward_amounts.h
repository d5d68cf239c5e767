// What an instant mole reward pays: eco points as a share of the tree's next level price (the
// current level's at the top), or the golden acorns of a reward tier's catalogue bundle.
#pragma once

#include <cstdint>

#include "backend/gamedata/booster_data.h"

namespace Orlin::UI {

// RewardValue / 100 times the points the tree's next level needs; 0 without a tree.
double InstantEcoAmount(const GameData::MoleRewardsData& reward);
// The "HC" amount in catalogue item "reward_tier_" + RewardValue; 0 when the catalogue has none.
std::int64_t InstantGoldenAcornsAmount(const GameData::MoleRewardsData& reward);

}  // namespace Orlin::UI
