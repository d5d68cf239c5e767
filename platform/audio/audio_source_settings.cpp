/*
 * Pushes the whole group of settings onto an engine audio source, overwriting its earlier values.
 * Spread, spatial blend and reverb mix go in twice, first as the value of their curve at time 0,
 * then as the curve itself.
 */
#include "platform/audio/audio_source_settings.h"

namespace Quarn {

void AudioSourceSettings::ApplyTo(engine::AudioSource& source) const {
  source.SetMinDistance(minDistance);
  source.SetMaxDistance(maxDistance);
  source.SetRolloffMode(rolloffMode);
  source.SetPriority(priority);
  source.SetBypassEffects(bypassEffects);
  source.SetBypassListenerEffects(bypassListenerEffects);
  source.SetBypassReverbZones(bypassReverbZones);
  source.SetDopplerLevel(dopplerLevel);
  source.SetIgnoreListenerPause(ignoreListenerPause);
  source.SetIgnoreListenerVolume(ignoreListenerVolume);
  source.SetSpread(Spread());
  source.SetVelocityUpdateMode(velocityUpdateMode);
  source.SetSpatialBlend(SpatialBlend());
  source.SetReverbZoneMix(ReverbZoneMix());
  source.SetOutputAudioMixerGroup(outputAudioMixerGroup);
  // With another rolloff mode this call is skipped, and the source keeps whatever custom rolloff
  // curve it had.
  if (rolloffMode == engine::AudioRolloffMode::Custom)
    source.SetCustomCurve(engine::AudioSourceCurveType::CustomRolloff, rolloffCustomCurve);
  source.SetCustomCurve(engine::AudioSourceCurveType::ReverbZoneMix, reverbZoneMixCustomCurve);
  source.SetCustomCurve(engine::AudioSourceCurveType::SpatialBlend, panLevelCustomCurve);
  source.SetCustomCurve(engine::AudioSourceCurveType::Spread, spreadCustomCurve);
}

}  // namespace Quarn
