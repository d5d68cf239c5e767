// Planting the seed: level 0 to 1 with the starting eco points, then the world is rebuilt. The
// seed choice menu calls it; until that menu exists a seed shown in the world is planted at once.
#pragma once

namespace Orlin::GameLogic::SeedPlanting {

// Plants the current tree when it is at level 0; false otherwise.
bool PlantSeed();
// Called when a world is built around an unplanted seed.
void OnSeedShown();

}  // namespace Orlin::GameLogic::SeedPlanting
