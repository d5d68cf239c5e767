// The game's sound effects and ambient music. Every part of the game asks for a sound by its
// SoundEffect value; one of the clips authored for it is drawn at random and played once on a
// pooled player routed through the mixer's effects group. Music is the scene's ambient sources,
// switched through the mixer's "musicVolume". The settings menu calls SetMusicState and
// SetSfxState and stores "settings_music_toggle_state" and "settings_sfx_toggle_state".
#pragma once

#include <map>
#include <memory>
#include <vector>

#include "engine/audio/audio_mixer.h"
#include "engine/audio/audio_source.h"
#include "engine/core/asset_ref.h"
#include "foundation/core/scene_behaviour_singleton.h"
#include "world/audio/sfx_audio_collection.h"
#include "world/audio/sound_effect.h"

namespace Orlin::Audio {

class OrlinAudioManager : public Quarn::SceneBehaviourSingleton<OrlinAudioManager> {
 public:
  OrlinAudioManager() = default;

  static constexpr float kOnDecibels = 0.0f;
  static constexpr float kOffDecibels = -80.0f;

  // Groups the collections, routes the ambient sources and makes the player pool.
  void Initialize();
  // Music on: "musicVolume" 0 dB and the ambient sources play; off: -80 dB and they pause.
  // Nothing happens without ambient sources.
  void SetMusicState(bool isOn);
  // "sfxVolume" 0 dB (on) or -80 dB (off).
  void SetSfxState(bool isOn);
  void PlaySoundEffect(SoundEffect sfx);
  bool IsSfxAvailable(SoundEffect sfx) const;
  // A uniformly drawn collection of `sfx`, then a uniformly drawn clip of it; null when that
  // collection has none (or there is no collection).
  std::shared_ptr<engine::AudioClip> GetRandomClipOfSfx(SoundEffect sfx) const;

  int initialAudioObjectInstantiationAmount = 5;
  engine::AssetRef<engine::AudioMixer> masterAudioMixer;
  engine::AssetRef<engine::AudioMixerGroup> sfxAudioMixerGroup;
  engine::AssetRef<engine::AudioMixerGroup> musicAudioMixerGroup;
  std::vector<engine::Ref<engine::AudioSource>> ambientAudioSources;
  std::vector<engine::AssetRef<SfxAudioCollection>> audioSfxCollections;
  engine::Ref<engine::SceneNode> audioSourceArchetype;

  ORLIN_REFLECT(OrlinAudioManager);

 protected:
  void OnAwake() override;

 private:
  std::map<SoundEffect, std::vector<std::shared_ptr<SfxAudioCollection>>> sfxCollectionContainer;
};

}  // namespace Orlin::Audio

ORLIN_DECLARE_TYPE(Orlin::Audio::OrlinAudioManager)
