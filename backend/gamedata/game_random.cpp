/*
 * Seeding restarts the one function-local engine that Range and the header's Shuffle draw from;
 * Range needs min <= max.
 */
#include "backend/gamedata/game_random.h"

namespace Orlin::GameData {

std::mt19937& GameRandom::Generator() {
  static std::mt19937 generator;
  return generator;
}

void GameRandom::Seed(std::uint32_t seed) {
  Generator().seed(seed);
}

int GameRandom::Range(int min, int max) {
  std::uniform_int_distribution<int> pick(min, max);
  return pick(Generator());
}

}  // namespace Orlin::GameData
