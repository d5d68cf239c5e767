#include "world/audio/sfx_audio_collection.h"

#include "engine/assets/resources.h"

ORLIN_DEFINE_TYPE(Orlin::Audio::SfxAudioCollection, engine::DataAsset,
                  "Orlin.Audio.SfxAudioCollection")

namespace Orlin::Audio {

void SfxAudioCollection::Reflect(engine::ClassBuilder<SfxAudioCollection>& b) {
  b.Field<&SfxAudioCollection::sfxType>("sfxType").Field<&SfxAudioCollection::soundEffects>(
      "soundEffects");
}

namespace {
// Collections referenced from scene data load through the resources.
[[maybe_unused]] const bool g_resolver = [] {
  engine::AssetResolvers::Register<SfxAudioCollection>(
      [](std::string_view path) { return engine::Resources::Load<SfxAudioCollection>(path); });
  return true;
}();
}  // namespace

}  // namespace Orlin::Audio
