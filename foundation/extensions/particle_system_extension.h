// Helpers on particle systems.
#pragma once

#include "engine/particles/particle_system.h"

namespace Quarn {

class ParticleSystemExtension {
 public:
  static void EnableEmission(engine::ParticleSystem* particleSystem, bool enable);
  // Stop, time to 0, clear, play: each on the system and, with `withChildren`, its children.
  static void PlayOneShot(engine::ParticleSystem* particleSystem, bool withChildren);
};

}  // namespace Quarn
