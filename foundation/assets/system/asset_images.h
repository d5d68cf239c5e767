// The UI image and raw image of the asset system: when created while the game plays, they ask
// the AssetManager for their reference and show what arrives (the image as its override sprite,
// the raw image as its texture).
#pragma once

#include "engine/ui/graphics/image.h"
#include "foundation/assets/system/asset_references.h"

namespace Quarn::Assets {

class IAssetComponent {
 public:
  virtual ~IAssetComponent() = default;
  virtual void LoadAssetReferencesAsync() = 0;
};

class Image : public engine::Image, public IAssetComponent {
 public:
  void LoadAssetReferencesAsync() override;
  Sprite referenceSprite;
  ORLIN_REFLECT(Image);

 protected:
  // The first enable stands for creation: UI behaviours have no creation hook of their own.
  void OnEnable() override;

 private:
  bool requested_ = false;
};

class RawImage : public engine::RawImage, public IAssetComponent {
 public:
  void LoadAssetReferencesAsync() override;
  Texture referenceTexture;
  ORLIN_REFLECT(RawImage);

 protected:
  // The first enable stands for creation: UI behaviours have no creation hook of their own.
  void OnEnable() override;

 private:
  bool requested_ = false;
};

}  // namespace Quarn::Assets

ORLIN_DECLARE_TYPE(Quarn::Assets::Image)
ORLIN_DECLARE_TYPE(Quarn::Assets::RawImage)
