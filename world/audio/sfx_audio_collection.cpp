/*
 * Registers the clip collection as a reflected data asset and hands the asset loaders the function
 * that loads one, so references to it can be resolved.
 */
#include "world/audio/sfx_audio_collection.h"

#include "platform/audio/data_asset_loader.h"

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
  // Runs as the initialiser of g_resolver, so no other code has to call it.
  engine::AssetLoaders::Register<SfxAudioCollection>(&Quarn::LoadDataAsset<SfxAudioCollection>);
  return true;
}();
}  // namespace

}  // namespace Orlin::Audio
