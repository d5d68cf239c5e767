// The game's art look-up, a scene-script singleton that comes with the scene data: the small
// pictures set in the scene (currency and category icons, polaroid frames) and the loads of
// animal, item, mythical and offer art from asset bundles through the art lists. It also
// carries the game's duration text and array shuffle.
#pragma once

#include <string>
#include <vector>

#include "backend/gamedata/game_random.h"
#include "engine/core/type_registry.h"
#include "foundation/core/singleton_scene_behaviour.h"

namespace Orlin {

class Utilities : public Quarn::SingletonSceneBehaviour<Utilities> {
 public:
  ORLIN_REFLECT(Utilities);

  // "2d 05h" with days, "05h 07m" with hours, else "07m 09s" or "09s"; the sign is dropped.
  static std::string FormatTime(double durationInSeconds);

  // Shuffles in place with the run's generator.
  template <class T>
  static void Shuffle(std::vector<T>& values) {
    GameData::GameRandom::Shuffle(values);
  }
};

}  // namespace Orlin

ORLIN_DECLARE_TYPE(Orlin::Utilities)
