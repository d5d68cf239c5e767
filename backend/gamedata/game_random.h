// The game's random source for shuffles and draws (one generator for the run, default seed;
// tests seed it).
#pragma once

#include <cstdint>
#include <random>
#include <utility>
#include <vector>

namespace Orlin::GameData {

class GameRandom {
 public:
  static std::mt19937& Generator();
  static void Seed(std::uint32_t seed);
  // Uniform in [min, max].
  static int Range(int min, int max);

  // Fisher-Yates: each index from the first to the last but one swaps with a uniformly drawn
  // index at or after it.
  template <class T>
  static void Shuffle(std::vector<T>& values) {
    if (values.size() < 2) return;
    for (std::size_t i = 0; i + 1 < values.size(); ++i) {
      std::uniform_int_distribution<std::size_t> pick(i, values.size() - 1);
      using std::swap;
      swap(values[i], values[pick(Generator())]);
    }
  }
};

}  // namespace Orlin::GameData
