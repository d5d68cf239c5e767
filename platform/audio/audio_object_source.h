// Puts a sound asset on a scene object: plays it on a pooled player (following the object in 3D
// when asked, with its own source settings when asked), and pauses and resumes that player when
// the object is disabled and enabled again.
#pragma once

#include <memory>

#include "engine/core/asset_ref.h"
#include "foundation/core/cached_scene_behaviour.h"
#include "platform/audio/audio_object.h"

namespace Quarn {

class AudioObjectComponent;

class AudioObjectSource : public CachedSceneBehaviour, public AudioSourceSettings {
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
  // The source settings (AudioSourceSettings) apply to the player with useCustomAttributes.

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
