// A named sound category: the designer's volume factor, a ducking factor kept in memory, and a
// volume and mute flag the player sets, stored in the settings under "AudioCategoryVolume" and
// "AudioCategoryIsMuted" followed by the name and read once on first use.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "engine/core/asset_ref.h"
#include "engine/core/type_registry.h"
#include "platform/audio/audio_object.h"

namespace Quarn {

class AudioObject;

class AudioObjectCategory {
 public:
  AudioObjectCategory() = default;
  explicit AudioObjectCategory(std::string name_) : name(std::move(name_)) {}

  const std::string& Name() const { return name; }
  const std::vector<engine::AssetRef<AudioObject>>& AudioObjects() const { return audioObjects; }
  float DuckingVolume() const { return duckingVolume; }
  void SetDuckingVolume(float v) { duckingVolume = v; }

  // The stored volume (1 until set); setting it stores and flushes the settings at once. A NaN
  // or negative volume is stored as 0.
  float Volume();
  void SetVolume(float value);
  // The stored mute flag (false until set); setting it stores and flushes at once.
  bool IsMuted();
  void SetIsMuted(bool value);
  // Volume × the designer's volume × the ducking factor.
  float FinalVolume();

  std::string name;
  float volume = 1.0f;
  float duckingVolume = 1.0f;
  std::vector<engine::AssetRef<AudioObject>> audioObjects;
  std::string audioCategoryIsMutedName;
  std::string audioCategoryVolumeName;
  std::optional<float> cachedCategoryVolume;
  std::optional<bool> cachedIsMuted;

  ORLIN_REFLECT(AudioObjectCategory);

 private:
  const std::string& VolumeKey();
  const std::string& MutedKey();
};

}  // namespace Quarn

ORLIN_DECLARE_TYPE(Quarn::AudioObjectCategory)
