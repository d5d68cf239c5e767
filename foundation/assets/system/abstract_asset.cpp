/*
 * Registers the asset reference types with the engine's reflection: the bundle description, the
 * common base and one concrete class per kind of engine object. The concrete classes add no fields
 * of their own, because their stored state is registered by AbstractAsset<T>::ReflectAsset in the
 * header.
 */
#include "foundation/assets/system/abstract_asset.h"

#include "foundation/assets/system/asset_references.h"

ORLIN_CLASS(Quarn::Assets::AssetBundleData, "Quarn.Assets.AssetBundleData")
void Quarn::Assets::AssetBundleData::Reflect(engine::ClassBuilder<AssetBundleData>& b) {
  b.Field<&AssetBundleData::assetBundleName>("assetBundleName")
      .Field<&AssetBundleData::assetGuid>("assetGuid")
      .Field<&AssetBundleData::assetName>("assetName")
      .Field<&AssetBundleData::assetBundleVariant>("assetBundleVariant");
}

ORLIN_CLASS(Quarn::Assets::AbstractBaseAsset, "Quarn.Assets.AbstractBaseAsset")
void Quarn::Assets::AbstractBaseAsset::Reflect(engine::ClassBuilder<AbstractBaseAsset>&) {}

// Takes the base class from the reference's own ObjectType alias, so the two cannot disagree. For
// Sprite it registers "Quarn.Assets.Sprite" with the base AbstractAsset<Sprite::ObjectType>.
#define QUARN_DEFINE_ASSET_REFERENCE(Name)                                         \
  ORLIN_DEFINE_TYPE(Quarn::Assets::Name,                                           \
                    Quarn::Assets::AbstractAsset<Quarn::Assets::Name::ObjectType>, \
                    "Quarn.Assets." #Name)                                         \
  void Quarn::Assets::Name::Reflect(engine::ClassBuilder<Name>&) {}
// Each name must be a class in Quarn::Assets that declares Reflect, or the expansion does not
// compile.
QUARN_DEFINE_ASSET_REFERENCE(AnimationClip)
QUARN_DEFINE_ASSET_REFERENCE(AudioClip)
QUARN_DEFINE_ASSET_REFERENCE(AudioMixer)
QUARN_DEFINE_ASSET_REFERENCE(Font)
QUARN_DEFINE_ASSET_REFERENCE(SceneNode)
QUARN_DEFINE_ASSET_REFERENCE(Material)
QUARN_DEFINE_ASSET_REFERENCE(PhysicMaterial)
QUARN_DEFINE_ASSET_REFERENCE(PhysicsMaterial2D)
QUARN_DEFINE_ASSET_REFERENCE(Shader)
QUARN_DEFINE_ASSET_REFERENCE(Sprite)
QUARN_DEFINE_ASSET_REFERENCE(TextAsset)
QUARN_DEFINE_ASSET_REFERENCE(Texture)
QUARN_DEFINE_ASSET_REFERENCE(Texture2D)
#undef QUARN_DEFINE_ASSET_REFERENCE
