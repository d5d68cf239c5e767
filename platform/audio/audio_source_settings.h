// The settings of the engine's audio source that a sound asset carries, and that a scene sound
// source carries instead when it uses its own attributes: distances and rolloff, doppler, the
// bypasses and listener flags, priority, the custom curves and the mixer group.
#pragma once

#include <cstdint>

#include "engine/anim/animation_curve.h"
#include "engine/audio/audio_mixer.h"
#include "engine/audio/audio_source.h"
#include "engine/core/asset_ref.h"
#include "engine/core/type_registry.h"

namespace Quarn {

struct AudioSourceSettings {
  engine::AudioRolloffMode rolloffMode = engine::AudioRolloffMode::Logarithmic;
  float minDistance = 1.0f;
  float maxDistance = 500.0f;
  engine::AudioVelocityUpdateMode velocityUpdateMode = engine::AudioVelocityUpdateMode::Auto;
  float dopplerLevel = 1.0f;
  bool bypassReverbZones = false;
  bool bypassEffects = false;
  bool bypassListenerEffects = false;
  bool ignoreListenerPause = false;
  bool ignoreListenerVolume = false;
  std::int32_t priority = 128;
  // Curves are set in code; scene data and asset files leave them at their defaults.
  engine::AnimationCurve rolloffCustomCurve{{{0.0f, 1.0f, 0.0f, 0.0f}, {0.0f, 0.0f, 0.0f, 0.0f}}};
  engine::AnimationCurve panLevelCustomCurve{{{0.0f, 0.0f, 0.0f, 0.0f}}};
  engine::AnimationCurve spreadCustomCurve{{{0.0f, 0.0f, 0.0f, 0.0f}}};
  engine::AnimationCurve reverbZoneMixCustomCurve{{{0.0f, 1.0f, 0.0f, 0.0f}}};
  engine::AssetRef<engine::AudioMixerGroup> outputAudioMixerGroup;

  // The spread, spatial-blend and reverb-zone-mix curves at time 0.
  float Spread() const { return spreadCustomCurve.Evaluate(0.0f); }
  float SpatialBlend() const { return panLevelCustomCurve.Evaluate(0.0f); }
  float ReverbZoneMix() const { return reverbZoneMixCustomCurve.Evaluate(0.0f); }

  // Sets them all on `source` (the custom rolloff curve only with the custom rolloff).
  void ApplyTo(engine::AudioSource& source) const;

  // Registers these fields, in this order, on the class T that has them.
  template <class T>
  static void RegisterFields(engine::ClassBuilder<T>& b) {
    b.template Field<&AudioSourceSettings::rolloffMode>("rolloffMode")
        .template Field<&AudioSourceSettings::minDistance>("minDistance")
        .template Field<&AudioSourceSettings::maxDistance>("maxDistance")
        .template Field<&AudioSourceSettings::velocityUpdateMode>("velocityUpdateMode")
        .template Field<&AudioSourceSettings::dopplerLevel>("dopplerLevel")
        .template Field<&AudioSourceSettings::bypassReverbZones>("bypassReverbZones")
        .template Field<&AudioSourceSettings::bypassEffects>("bypassEffects")
        .template Field<&AudioSourceSettings::bypassListenerEffects>("bypassListenerEffects")
        .template Field<&AudioSourceSettings::ignoreListenerPause>("ignoreListenerPause")
        .template Field<&AudioSourceSettings::ignoreListenerVolume>("ignoreListenerVolume")
        .template Field<&AudioSourceSettings::priority>("priority")
        .template NotSaved<&AudioSourceSettings::rolloffCustomCurve>("rolloffCustomCurve")
        .template NotSaved<&AudioSourceSettings::panLevelCustomCurve>("panLevelCustomCurve")
        .template NotSaved<&AudioSourceSettings::spreadCustomCurve>("spreadCustomCurve")
        .template NotSaved<&AudioSourceSettings::reverbZoneMixCustomCurve>(
            "reverbZoneMixCustomCurve")
        .template Field<&AudioSourceSettings::outputAudioMixerGroup>("outputAudioMixerGroup");
  }
};

}  // namespace Quarn
