// The pooled player object of the game's sound effects: plays one clip once through a mixer
// group and goes back to its pool when the clip has had its length in game time.
#pragma once

#include <memory>

#include "engine/audio/audio_source.h"
#include "foundation/core/cached_scene_behaviour.h"

namespace Quarn {
class Tasklet;
}

namespace Orlin::Audio {

class AudioInstance : public Quarn::CachedSceneBehaviour {
 public:
  AudioInstance() = default;

  void PlayOneShot(std::shared_ptr<engine::AudioClip> clip,
                   engine::AssetRef<engine::AudioMixerGroup> group);
  engine::AudioSource* Source() const { return audioSource.Get(); }

  engine::Ref<engine::AudioSource> audioSource;

  ORLIN_REFLECT(AudioInstance);

 protected:
  void OnCachedEnable() override;
  void OnDestroy() override;

 private:
  std::shared_ptr<Quarn::Tasklet> returnJob;
};

}  // namespace Orlin::Audio

ORLIN_DECLARE_TYPE(Orlin::Audio::AudioInstance)
