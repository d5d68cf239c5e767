// Puts a sound asset on a scene object: plays it on a pooled player (following the object in 3D
// when asked, with its own source settings when asked), and pauses and resumes that player when
// the object is disabled and enabled again.
#pragma once

#include <memory>

#include "engine/anim/animation_curve.h"
#include "engine/audio/audio_mixer.h"
#include "engine/audio/audio_source.h"
#include "engine/core/asset_ref.h"
#include "foundation/core/cached_scene_behaviour.h"
#include "platform/audio/audio_object.h"

namespace Quarn {

class AudioObjectComponent;

class AudioObjectSource : public CachedSceneBehaviour {
 public:
  AudioObjectSource();

  // Plays `audioObject`, or the component's own asset when none is given.
  virtual void Play(std::shared_ptr<AudioObject> audioObject = nullptr);
  void Stop(bool immediately = true);
  void Pause();
  void Continue();
  void OnReturnedToPool();
  AudioObjectComponent* CurrentAudio() const;

  engine::AssetRef<AudioObject> audioObject;
  bool playOnAwake = false;
  bool threeD = false;
  bool useCustomAttributes = false;
  float volume = 1.0f;  // stored with the component; not applied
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
  engine::AnimationCurve rolloffCustomCurve;
  engine::AnimationCurve panLevelCustomCurve;
  engine::AnimationCurve spreadCustomCurve;
  engine::AnimationCurve reverbZoneMixCustomCurve;
  engine::AssetRef<engine::AudioMixerGroup> outputAudioMixerGroup;

  ORLIN_REFLECT(AudioObjectSource);

 protected:
  void OnCachedAwake() override;
  void OnCachedEnable() override;
  void OnDisable() override;
  void OnDestroy() override;

 private:
  engine::Ref<AudioObjectComponent> currentAudio;
  bool wasPlaying = false;
};

}  // namespace Quarn

ORLIN_DECLARE_TYPE(Quarn::AudioObjectSource)
