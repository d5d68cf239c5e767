// An unplanted seed (tree level 0) is planted from the seed choice menu, which the splash opens
// for a new player. These are the world's side of it: a world built around a seed opens that
// menu when the scene has one (and no splash is still deciding), and a scene without it plants
// the seed at once so play can go on.
#pragma once

namespace Orlin::GameLogic::SeedPlanting {

inline constexpr const char* kChooseSeedMenu = "ChooseSeedMenu";

// The balance a planted seed starts with: the configured start value, or the player's balance
// when that is higher (a tree planted again after its record was lost keeps the balance).
double StartBalance(double initEcoPoints);
// Plants the current tree when it is at level 0 (level 1, the starting eco points, the world
// rebuilt); false otherwise, so a second call changes nothing.
bool PlantSeed();
// Called when a world is built around an unplanted seed.
void OnSeedShown();

}  // namespace Orlin::GameLogic::SeedPlanting
