// The clips authored for one sound effect. Several collections may carry the same effect; the
// game audio manager picks one of them, then one of its clips.
#pragma once

#include <vector>

#include "engine/assets/asset_types.h"
#include "engine/audio/audio_clip.h"
#include "engine/core/asset_ref.h"
#include "world/audio/sound_effect.h"

namespace Orlin::Audio {

class SfxAudioCollection : public engine::DataAsset {
 public:
  SfxAudioCollection() = default;

  SoundEffect sfxType = SoundEffect::BUTTON;
  std::vector<engine::AssetRef<engine::AudioClip>> soundEffects;

  ORLIN_REFLECT(SfxAudioCollection);
};

}  // namespace Orlin::Audio

ORLIN_DECLARE_TYPE(Orlin::Audio::SfxAudioCollection)
