// A mixer: a tree of groups, each with a volume in decibels, and exposed parameters that name a
// group's volume so code can set it by name. Sources route their output into a group; a
// source's gain is multiplied by the linear gain of its group and of every group above it.
// Read from a ".mixer.json" file:
//
//   {"groups": [{"name": "Master"},
//               {"name": "Sfx", "parent": "Master", "volume": 0}],
//    "exposed": [{"name": "sfxVolume", "group": "Sfx"}]}
//
// Scene data names a group as "<mixer path>#<group name>".
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/object.h"

namespace engine {

class AudioMixer;

class AudioMixerGroup final : public Object {
 public:
  AudioMixerGroup() = default;

  AudioMixer* Mixer() const { return mixer_; }
  AudioMixerGroup* Parent() const { return parent_; }
  float VolumeDecibels() const { return volumeDb_; }
  // The linear gain of this group and its ancestors; 0 when any of them is at or below -80 dB.
  float Gain() const;

  ORLIN_REFLECT(AudioMixerGroup);

 private:
  friend class AudioMixer;
  AudioMixer* mixer_ = nullptr;
  AudioMixerGroup* parent_ = nullptr;
  float volumeDb_ = 0.0f;
};

class AudioMixer final : public Object {
 public:
  // Volumes are kept within these bounds; -80 dB and below is silence.
  static constexpr float kMinDecibels = -80.0f;
  static constexpr float kMaxDecibels = 20.0f;

  AudioMixer() = default;
  ~AudioMixer() override;

  // Null with `error` set when the document is not a mixer (unknown or cyclic parents,
  // duplicate names, exposed parameters on missing groups).
  static std::shared_ptr<AudioMixer> Parse(std::string_view text, std::string& error);

  // The group of that name; null when there is none.
  AudioMixerGroup* FindGroup(std::string_view name) const;
  // The groups, parents before children.
  std::vector<AudioMixerGroup*> Groups() const;
  // Shared handle of a group, for asset references.
  std::shared_ptr<AudioMixerGroup> SharedGroup(std::string_view name) const;

  // Sets an exposed parameter (decibels, clamped to the bounds); false (nothing changes) for an
  // unknown name or a NaN value.
  bool SetFloat(std::string_view name, float value);
  // False for an unknown name.
  bool GetFloat(std::string_view name, float& value) const;
  // Puts an exposed parameter back to the volume the file gave it.
  bool ClearFloat(std::string_view name);

  ORLIN_REFLECT(AudioMixer);

 private:
  struct Exposed {
    std::string name;
    AudioMixerGroup* group = nullptr;
    float initial = 0.0f;
  };
  const Exposed* FindExposed(std::string_view name) const;

  std::vector<std::shared_ptr<AudioMixerGroup>> groups_;
  std::vector<Exposed> exposed_;
};

// dB to linear gain: 0 at or below -80 dB.
float DecibelsToGain(float decibels);

}  // namespace engine

ORLIN_DECLARE_TYPE(engine::AudioMixerGroup)
ORLIN_DECLARE_TYPE(engine::AudioMixer)
