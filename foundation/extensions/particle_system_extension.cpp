/*
 * Switches a particle system's emission and replays its effect from the start; neither method
 * checks its pointer for null.
 */
#include "foundation/extensions/particle_system_extension.h"

namespace Quarn {

void ParticleSystemExtension::EnableEmission(engine::ParticleSystem* particleSystem, bool enable) {
  particleSystem->SetEmissionEnabled(enable);
}

void ParticleSystemExtension::PlayOneShot(engine::ParticleSystem* particleSystem,
                                          bool withChildren) {
  particleSystem->Stop(withChildren);
  particleSystem->SetTime(0.0f);
  if (withChildren)
    for (engine::ParticleSystem* child : particleSystem->ChildSystems()) child->SetTime(0.0f);
  // Particles left from the previous run go before the new one starts.
  particleSystem->Clear(withChildren);
  particleSystem->Play(withChildren);
}

}  // namespace Quarn
