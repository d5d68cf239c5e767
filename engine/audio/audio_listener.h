// The ears of the scene: positional sources are heard from the first live listener's node. The
// class-wide pause holds every source that does not ignore it; the class-wide volume scales
// every source that does not ignore it.
#pragma once

#include <vector>

#include "engine/core/behaviour.h"

namespace engine {

class AudioListener final : public Behaviour {
 public:
  AudioListener() = default;
  ~AudioListener() override;

  static bool Paused();
  static void SetPaused(bool paused);
  // 0..1; NaN or below 0 is 0.
  static float Volume();
  static void SetVolume(float volume);

  // The listener that hears, or null (positional sources are then heard as flat ones).
  static AudioListener* Current();

  ORLIN_REFLECT(AudioListener);

 protected:
  void OnEnable() override;
  void OnDisable() override;
};

}  // namespace engine

ORLIN_DECLARE_TYPE(engine::AudioListener)
