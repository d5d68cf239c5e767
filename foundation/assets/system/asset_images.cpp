/*
 * Connects two UI graphics to the asset manager: the first enable requests the reference, and the
 * callback copies the loaded object into the graphic. Both classes follow the same steps, so a
 * change to one usually belongs in the other.
 */
#include "foundation/assets/system/asset_images.h"

#include "engine/core/application.h"
#include "foundation/assets/system/asset_manager.h"

ORLIN_CLASS(Quarn::Assets::Image, "Quarn.Assets.Image")
void Quarn::Assets::Image::Reflect(engine::ClassBuilder<Image>& b) {
  b.Field<&Image::referenceSprite>("referenceSprite");
}
ORLIN_CLASS(Quarn::Assets::RawImage, "Quarn.Assets.RawImage")
void Quarn::Assets::RawImage::Reflect(engine::ClassBuilder<RawImage>& b) {
  b.Field<&RawImage::referenceTexture>("referenceTexture");
}

namespace Quarn::Assets {

void Image::OnEnable() {
  engine::Image::OnEnable();
  if (requested_) return;
  // Set even if the play-mode check then declines the request, so later enables do not retry; a
  // direct call to LoadAssetReferencesAsync still does.
  requested_ = true;
  LoadAssetReferencesAsync();
}

void Image::LoadAssetReferencesAsync() {
  if (!engine::Application::IsPlaying()) return;
  // The load may finish after this component is gone; the callback then gets null from the Ref and
  // does nothing.
  engine::Ref<Image> self(this);
  AssetManager::Instance()->LoadAssetAsync(referenceSprite, [self](IAsset&) {
    if (Image* image = self.Get()) image->SetOverrideSprite(image->referenceSprite.Value());
  });
}

void RawImage::OnEnable() {
  engine::RawImage::OnEnable();
  if (requested_) return;
  requested_ = true;
  LoadAssetReferencesAsync();
}

void RawImage::LoadAssetReferencesAsync() {
  if (!engine::Application::IsPlaying()) return;
  engine::Ref<RawImage> self(this);
  // Value() is null when nothing was loaded, and the texture is then set to null.
  AssetManager::Instance()->LoadAssetAsync(referenceTexture, [self](IAsset&) {
    if (RawImage* image = self.Get()) image->SetTexture(image->referenceTexture.Value());
  });
}

}  // namespace Quarn::Assets
