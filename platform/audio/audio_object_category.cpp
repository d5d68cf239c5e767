/*
 * Answers how loud a sound category is and whether it is muted. The player's values live in
 * StashManager: the first read caches them, and the setters write the stash, flush it and then
 * update the cache. FinalVolume leaves the mute flag out, so callers have to apply that
 * separately.
 */
#include "platform/audio/audio_object_category.h"

#include "foundation/serialization/stash_manager.h"
#include "platform/audio/audio_object.h"

ORLIN_DEFINE_TYPE(Quarn::AudioObjectCategory, engine::NoBase, "Quarn.Audio.AudioObjectCategory")

namespace Quarn {

void AudioObjectCategory::Reflect(engine::ClassBuilder<AudioObjectCategory>& b) {
  b.Field<&AudioObjectCategory::name>("name")
      .Field<&AudioObjectCategory::volume>("volume")
      .Field<&AudioObjectCategory::duckingVolume>("duckingVolume", engine::kNonSerialized)
      .Field<&AudioObjectCategory::audioObjects>("audioObjects")
      .Field<&AudioObjectCategory::audioCategoryIsMutedName>("audioCategoryIsMutedName",
                                                             engine::kNonSerialized)
      .Field<&AudioObjectCategory::audioCategoryVolumeName>("audioCategoryVolumeName",
                                                            engine::kNonSerialized)
      .NotSaved<&AudioObjectCategory::cachedCategoryVolume>("cachedCategoryVolume")
      .NotSaved<&AudioObjectCategory::cachedIsMuted>("cachedIsMuted");
}

const std::string& AudioObjectCategory::VolumeKey() {
  // Built once from the name: "Music" gives AudioCategoryVolumeMusic. A name changed after first
  // use leaves the key as it was.
  if (audioCategoryVolumeName.empty()) audioCategoryVolumeName = "AudioCategoryVolume" + name;
  return audioCategoryVolumeName;
}

const std::string& AudioObjectCategory::MutedKey() {
  if (audioCategoryIsMutedName.empty()) audioCategoryIsMutedName = "AudioCategoryIsMuted" + name;
  return audioCategoryIsMutedName;
}

float AudioObjectCategory::Volume() {
  // An empty optional means not read yet, which keeps that state apart from a stored 0.
  if (!cachedCategoryVolume) {
    const float stored = StashManager::GetFloat(VolumeKey(), 1.0f);
    cachedCategoryVolume = stored > 0.0f ? stored : 0.0f;  // a damaged NaN reads as silence
  }
  return *cachedCategoryVolume;
}

void AudioObjectCategory::SetVolume(float value) {
  // Comparisons with NaN are false, so the negated test catches NaN as well as negatives. There is
  // no upper limit: 1.5 is stored as 1.5.
  if (!(value > 0.0f)) value = 0.0f;
  StashManager::SetFloat(VolumeKey(), value);
  StashManager::Save();
  cachedCategoryVolume = value;
}

bool AudioObjectCategory::IsMuted() {
  if (!cachedIsMuted) cachedIsMuted = StashManager::GetBool(MutedKey(), false);
  return *cachedIsMuted;
}

void AudioObjectCategory::SetIsMuted(bool value) {
  StashManager::SetBool(MutedKey(), value);
  StashManager::Save();
  cachedIsMuted = value;
}

float AudioObjectCategory::FinalVolume() {
  // A stored 0.5, a designer's 0.8 and ducking at 0.5 give 0.2.
  return Volume() * volume * duckingVolume;
}

}  // namespace Quarn
