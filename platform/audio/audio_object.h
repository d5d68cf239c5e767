// The framework's sound asset: one or more clips with the rules for playing them (which clip,
// sequences and loops, volume, pitch, delay and start-position variation, fades), the category
// whose stored volume and mute apply, a limit of copies sounding at once, and the settings of
// the audio source that plays it. A stored data asset; players read it and never change it.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/anim/animation_curve.h"
#include "engine/assets/asset_types.h"
#include "engine/audio/audio_clip.h"
#include "engine/core/asset_ref.h"
#include "foundation/utilities/min_max.h"
#include "platform/audio/audio_source_settings.h"

namespace Quarn {

enum class CategoryType : int { Sfx = 0, Music = 1, Custom = 2 };
enum class PickType : int {
  Disabled = 0,
  Sequence = 1,
  Random = 2,
  RandomNotTwice = 3,
  LoopStartingWithFirst = 4
};
enum class LoopType : int {
  None = 0,
  Clip = 1,
  Sequence = 2,
  SequenceLoopLast = 3,
  SequenceRandomOrder = 4,
  SequenceOnce = 5
};

// The name of a pick type, as warnings print it.
std::string_view PickTypeName(PickType type);

// One clip of a sound asset with its own variation.
class AudioObjectClip {
 public:
  AudioObjectClip() = default;

  std::string name;
  engine::AssetRef<engine::AudioClip> clip;
  float volume = 1.0f;
  MinMaxFloat randomVolume;
  float delay = 0.0f;
  MinMaxFloat randomDelay;
  float pan = 0.0f;
  float probability = 1.0f;
  float pitch = 1.0f;
  MinMaxFloat randomPitch;
  float fadeIn = 0.0f;
  float fadeOut = 0.0f;

  ORLIN_REFLECT(AudioObjectClip);
};

class AudioObject : public engine::DataAsset, public AudioSourceSettings {
 public:
  AudioObject() = default;

  float Volume() const { return volume; }
  float Delay() const { return delay; }
  float PlaybackInterval() const { return playbackInterval; }
  std::int32_t MaxSimultaneousPlaybacks() const { return maxSimultaneousPlaybacks; }
  LoopType Loop() const { return loopType; }
  bool StopOnSceneLoad() const { return stopOnSceneLoad; }
  PickType PickClipType() const { return pickClipType; }
  const MinMaxFloat& RandomStartSample() const { return randomStartSample; }
  const std::vector<AudioObjectClip>& Clips() const { return audioClips; }
  engine::AudioRolloffMode RolloffMode() const { return rolloffMode; }
  float MinDistance() const { return minDistance; }
  float MaxDistance() const { return maxDistance; }
  engine::AudioVelocityUpdateMode VelocityUpdateMode() const { return velocityUpdateMode; }
  float DopplerLevel() const { return dopplerLevel; }
  bool BypassReverbZones() const { return bypassReverbZones; }
  bool BypassEffects() const { return bypassEffects; }
  bool BypassListenerEffects() const { return bypassListenerEffects; }
  bool IgnoreListenerPause() const { return ignoreListenerPause; }
  bool IgnoreListenerVolume() const { return ignoreListenerVolume; }
  std::int32_t Priority() const { return priority; }
  const engine::AssetRef<engine::AudioMixerGroup>& OutputAudioMixerGroup() const {
    return outputAudioMixerGroup;
  }

  // "Sfx", "Music", or the `category` text for a custom category.
  std::string Category() const;
  // The curve of that type; null for any other type.
  const engine::AnimationCurve* GetCustomCurve(engine::AudioSourceCurveType type) const;

  float volume = 1.0f;
  float delay = 0.0f;
  float playbackInterval = 0.0f;
  std::int32_t maxSimultaneousPlaybacks = 0;
  bool stopOnSceneLoad = true;
  PickType pickClipType = PickType::Disabled;
  LoopType loopType = LoopType::None;
  MinMaxFloat randomStartSample;
  std::vector<AudioObjectClip> audioClips;
  CategoryType categoryType = CategoryType::Sfx;
  std::string category = "Custom";

  ORLIN_REFLECT(AudioObject);
};

}  // namespace Quarn

ORLIN_ENUM(Quarn::CategoryType, "Quarn.Audio.CategoryType")
ORLIN_ENUM(Quarn::PickType, "Quarn.Audio.PickType")
ORLIN_ENUM(Quarn::LoopType, "Quarn.Audio.LoopType")
ORLIN_DECLARE_TYPE(Quarn::AudioObjectClip)
ORLIN_DECLARE_TYPE(Quarn::AudioObject)
