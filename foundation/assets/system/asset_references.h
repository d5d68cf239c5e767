// The concrete asset references, one per engine class this build has; they add nothing.
#pragma once

#include "engine/anim/animator_controller.h"
#include "engine/assets/archetype.h"
#include "engine/assets/asset_types.h"
#include "engine/render/material.h"
#include "engine/render/sprite.h"
#include "engine/render/texture.h"
#include "engine/ui/text/font.h"
#include "foundation/assets/system/abstract_asset.h"

namespace Quarn::Assets {

#define QUARN_ASSET_REFERENCE(Name, EngineClass)   \
  class Name : public AbstractAsset<EngineClass> { \
   public:                                         \
    ORLIN_REFLECT(Name);                           \
  };
QUARN_ASSET_REFERENCE(AnimationClip, const engine::AnimationClipAsset)
QUARN_ASSET_REFERENCE(Font, engine::Font)
QUARN_ASSET_REFERENCE(SceneNode, const engine::Archetype)
QUARN_ASSET_REFERENCE(Material, engine::Material)
QUARN_ASSET_REFERENCE(Sprite, engine::Sprite)
QUARN_ASSET_REFERENCE(TextAsset, engine::TextAsset)
QUARN_ASSET_REFERENCE(Texture, engine::Texture)
QUARN_ASSET_REFERENCE(Texture2D, engine::Texture2D)
#undef QUARN_ASSET_REFERENCE

}  // namespace Quarn::Assets

ORLIN_DECLARE_TYPE(Quarn::Assets::AnimationClip)
ORLIN_DECLARE_TYPE(Quarn::Assets::Font)
ORLIN_DECLARE_TYPE(Quarn::Assets::SceneNode)
ORLIN_DECLARE_TYPE(Quarn::Assets::Material)
ORLIN_DECLARE_TYPE(Quarn::Assets::Sprite)
ORLIN_DECLARE_TYPE(Quarn::Assets::TextAsset)
ORLIN_DECLARE_TYPE(Quarn::Assets::Texture)
ORLIN_DECLARE_TYPE(Quarn::Assets::Texture2D)
