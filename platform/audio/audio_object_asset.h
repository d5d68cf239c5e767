// The asset reference of a sound asset, beside the framework's references of engine classes
// (foundation/assets/system/asset_references.h): a scene object names an AudioObject by where
// it comes from and the asset manager loads it on demand.
#pragma once

#include "foundation/assets/system/abstract_asset.h"
#include "platform/audio/audio_object.h"

namespace Quarn::Assets {

class AudioObject : public AbstractAsset<::Quarn::AudioObject> {
 public:
  ORLIN_REFLECT(AudioObject);
};

}  // namespace Quarn::Assets

ORLIN_DECLARE_TYPE(Quarn::Assets::AudioObject)
