/*
 * Turns a sound effect value into its name through a table indexed by the value.
 */
#include "world/audio/sound_effect.h"

#include <array>

namespace Orlin::Audio {

std::string_view SoundEffectName(SoundEffect sfx) {
  // The order must follow the enum's values, because the value is the index.
  static constexpr std::array<std::string_view, kSoundEffectCount> kNames = {
      "BUTTON",       "TOGGLE",         "INFORMATION_PANEL",
      "WATERING",     "COLLECT_SOCKET", "TAKE_PHOTO",
      "UPGRADE_TREE", "UPGRADE_ANIMAL", "UPGRADE_ITEM",
      "PLANT_SEED",   "PLACE_ITEM",     "COLLECT_FIREFLY",
      "ANIMAL_ENTRY", "ANIMAL_EXIT",    "SQUIRREL",
      "RABBIT",       "HEDGEHOG",       "LIZARD",
      "BEETLE",       "SNAIL",          "BUTTERFLY",
      "CATERPILLAR",  "DRAGONFLY"};
  const int i = static_cast<int>(sfx);
  // 22 gives "DRAGONFLY"; 23 or -1 gives an empty view instead of reading outside the table.
  return i >= 0 && i < kSoundEffectCount ? kNames[static_cast<std::size_t>(i)] : std::string_view();
}

}  // namespace Orlin::Audio
