// The game's sound effects, asked for by value from every part of the game.
#pragma once

#include <string_view>

#include "engine/core/type_registry.h"

namespace Orlin::Audio {

enum class SoundEffect : int {
  BUTTON = 0,
  TOGGLE = 1,
  INFORMATION_PANEL = 2,
  WATERING = 3,
  COLLECT_SOCKET = 4,
  TAKE_PHOTO = 5,
  UPGRADE_TREE = 6,
  UPGRADE_ANIMAL = 7,
  UPGRADE_ITEM = 8,
  PLANT_SEED = 9,
  PLACE_ITEM = 10,
  COLLECT_FIREFLY = 11,
  ANIMAL_ENTRY = 12,
  ANIMAL_EXIT = 13,
  SQUIRREL = 14,
  RABBIT = 15,
  HEDGEHOG = 16,
  LIZARD = 17,
  BEETLE = 18,
  SNAIL = 19,
  BUTTERFLY = 20,
  CATERPILLAR = 21,
  DRAGONFLY = 22,
};

inline constexpr int kSoundEffectCount = 23;

// "BUTTON", "TOGGLE", ...; empty for a value outside the list.
std::string_view SoundEffectName(SoundEffect sfx);

}  // namespace Orlin::Audio

ORLIN_ENUM(Orlin::Audio::SoundEffect, "Orlin.Audio.SoundEffect")
