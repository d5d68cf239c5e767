/*
 * Registers the sound asset and its clips with the engine's type registry, field by field, and
 * adds a loader for AudioObject while static objects are initialised. The rest answers questions
 * about one asset from its stored fields: which category it belongs to and which custom curve
 * serves a given source property. A player hands the result of Category() to the audio manager to
 * find the category whose volume and mute apply.
 */
#include "platform/audio/audio_object.h"

#include "platform/audio/audio_manager.h"
#include "platform/audio/data_asset_loader.h"

ORLIN_DEFINE_TYPE(Quarn::AudioObjectClip, engine::NoBase, "Quarn.Audio.AudioObjectClip")
ORLIN_DEFINE_TYPE(Quarn::AudioObject, engine::DataAsset, "Quarn.Audio.AudioObject")

namespace Quarn {

void AudioObjectClip::Reflect(engine::ClassBuilder<AudioObjectClip>& b) {
  b.Field<&AudioObjectClip::name>("name")
      .Field<&AudioObjectClip::clip>("clip")
      .Field<&AudioObjectClip::volume>("volume")
      .Field<&AudioObjectClip::randomVolume>("randomVolume")
      .Field<&AudioObjectClip::delay>("delay")
      .Field<&AudioObjectClip::randomDelay>("randomDelay")
      .Field<&AudioObjectClip::pan>("pan")
      .Field<&AudioObjectClip::probability>("probability")
      .Field<&AudioObjectClip::pitch>("pitch")
      .Field<&AudioObjectClip::randomPitch>("randomPitch")
      .Field<&AudioObjectClip::fadeIn>("fadeIn")
      .Field<&AudioObjectClip::fadeOut>("fadeOut");
}

void AudioObject::Reflect(engine::ClassBuilder<AudioObject>& b) {
  b.Field<&AudioObject::volume>("volume")
      .Field<&AudioObject::delay>("delay")
      .Field<&AudioObject::playbackInterval>("playbackInterval")
      .Field<&AudioObject::maxSimultaneousPlaybacks>("maxSimultaneousPlaybacks")
      .Field<&AudioObject::stopOnSceneLoad>("stopOnSceneLoad")
      .Field<&AudioObject::pickClipType>("pickClipType")
      .Field<&AudioObject::loopType>("loopType")
      .Field<&AudioObject::randomStartSample>("randomStartSample")
      .Field<&AudioObject::audioClips>("audioClips")
      .Field<&AudioObject::categoryType>("categoryType")
      .Field<&AudioObject::category>("category");
  // AudioSourceSettings is a second C++ base that the type definition above does not name, so its
  // fields are added here separately.
  AudioSourceSettings::RegisterFields(b);
}

namespace {
// Sound assets referenced from scene data and other assets load through the resources.
[[maybe_unused]] const bool g_resolver = [] {
  // The lambda runs once during static initialisation; the bool exists only to trigger it, so no
  // caller has to register the loader.
  engine::AssetLoaders::Register<AudioObject>(&Quarn::LoadDataAsset<AudioObject>);
  return true;
}();
}  // namespace

std::string_view PickTypeName(PickType type) {
  switch (type) {
    case PickType::Disabled:
      return "Disabled";
    case PickType::Sequence:
      return "Sequence";
    case PickType::Random:
      return "Random";
    case PickType::RandomNotTwice:
      return "RandomNotTwice";
    case PickType::LoopStartingWithFirst:
      return "LoopStartingWithFirst";
  }
  // Reached only by a number outside the enumerators, such as 7 cast to PickType.
  return "Unknown";
}

std::string AudioObject::Category() const {
  switch (categoryType) {
    case CategoryType::Sfx:
      return AudioManager::sfxCategoryId;
    case CategoryType::Music:
      return AudioManager::musicCategoryId;
    case CategoryType::Custom:
      break;
  }
  // Custom ends here, as does a number outside the enumerators; for Sfx and Music the `category`
  // text is ignored.
  return category;
}

// The pointer leads into this asset and is valid only while the asset lives.
const engine::AnimationCurve* AudioObject::GetCustomCurve(engine::AudioSourceCurveType type) const {
  switch (type) {
    case engine::AudioSourceCurveType::CustomRolloff:
      return &rolloffCustomCurve;
    case engine::AudioSourceCurveType::SpatialBlend:
      return &panLevelCustomCurve;
    case engine::AudioSourceCurveType::ReverbZoneMix:
      return &reverbZoneMixCustomCurve;
    case engine::AudioSourceCurveType::Spread:
      return &spreadCustomCurve;
  }
  return nullptr;
}

}  // namespace Quarn
