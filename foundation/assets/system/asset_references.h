// The concrete asset references, one per engine class; they add nothing. Framework classes
// above foundation declare theirs beside the class (platform/audio/audio_object_asset.h).
#pragma once

#include "engine/anim/animator_controller.h"
#include "engine/assets/archetype.h"
#include "engine/assets/asset_types.h"
#include "engine/audio/audio_clip.h"
#include "engine/audio/audio_mixer.h"
#include "engine/physics/physics_materials.h"
#include "engine/render/material.h"
#include "engine/render/shader.h"
#include "engine/render/sprite.h"
#include "engine/render/texture.h"
#include "engine/ui/text/font.h"
#include "foundation/assets/system/abstract_asset.h"

namespace Quarn::Assets {

// One use defines one reflected class over AbstractAsset. The macro brings the closing semicolon
// of the class itself, so its uses take none. A new reference needs a line in the list below and a
// matching ORLIN_DECLARE_TYPE after the namespace.
#define QUARN_ASSET_REFERENCE(Name, EngineClass)   \
  class Name : public AbstractAsset<EngineClass> { \
   public:                                         \
    ORLIN_REFLECT(Name);                           \
  };
// Names repeat those of the engine, so the namespace decides: AudioClip here is a reference,
// engine::AudioClip the object it leads to. AnimationClip and SceneNode name a const class, and
// SceneNode stands for an engine::Archetype, not for a node in a scene.
QUARN_ASSET_REFERENCE(AnimationClip, const engine::AnimationClipAsset)
QUARN_ASSET_REFERENCE(AudioClip, engine::AudioClip)
QUARN_ASSET_REFERENCE(AudioMixer, engine::AudioMixer)
QUARN_ASSET_REFERENCE(Font, engine::Font)
QUARN_ASSET_REFERENCE(SceneNode, const engine::Archetype)
QUARN_ASSET_REFERENCE(Material, engine::Material)
QUARN_ASSET_REFERENCE(PhysicMaterial, engine::PhysicMaterial)
QUARN_ASSET_REFERENCE(PhysicsMaterial2D, engine::PhysicsMaterial2D)
QUARN_ASSET_REFERENCE(Shader, engine::Shader)
QUARN_ASSET_REFERENCE(Sprite, engine::Sprite)
QUARN_ASSET_REFERENCE(TextAsset, engine::TextAsset)
QUARN_ASSET_REFERENCE(Texture, engine::Texture)
QUARN_ASSET_REFERENCE(Texture2D, engine::Texture2D)
#undef QUARN_ASSET_REFERENCE

}  // namespace Quarn::Assets

// Written at global scope with full names, one line for each class made by the macro; the two
// lists must be kept in step by hand.
ORLIN_DECLARE_TYPE(Quarn::Assets::AnimationClip)
ORLIN_DECLARE_TYPE(Quarn::Assets::AudioClip)
ORLIN_DECLARE_TYPE(Quarn::Assets::AudioMixer)
ORLIN_DECLARE_TYPE(Quarn::Assets::Font)
ORLIN_DECLARE_TYPE(Quarn::Assets::SceneNode)
ORLIN_DECLARE_TYPE(Quarn::Assets::Material)
ORLIN_DECLARE_TYPE(Quarn::Assets::PhysicMaterial)
ORLIN_DECLARE_TYPE(Quarn::Assets::PhysicsMaterial2D)
ORLIN_DECLARE_TYPE(Quarn::Assets::Shader)
ORLIN_DECLARE_TYPE(Quarn::Assets::Sprite)
ORLIN_DECLARE_TYPE(Quarn::Assets::TextAsset)
ORLIN_DECLARE_TYPE(Quarn::Assets::Texture)
ORLIN_DECLARE_TYPE(Quarn::Assets::Texture2D)
