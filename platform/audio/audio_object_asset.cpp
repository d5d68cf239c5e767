/*
 * Registers the sound asset's reference type, which adds no fields of its own.
 */
#include "platform/audio/audio_object_asset.h"

ORLIN_DEFINE_TYPE(Quarn::Assets::AudioObject, Quarn::Assets::AbstractAsset<Quarn::AudioObject>,
                  "Quarn.Assets.AudioObject")
void Quarn::Assets::AudioObject::Reflect(engine::ClassBuilder<AudioObject>&) {}
