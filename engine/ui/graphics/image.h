// A graphic that draws a sprite: stretched over its rectangle (simple), with a nine-slice border
// kept at its size (sliced), repeated at the sprite's size (tiled) or cut by a fill amount
// (filled: horizontally, vertically, or radially about a corner, an edge's middle or the
// centre). Without a sprite it draws its colour over the rectangle. Its preferred size is the
// sprite's size in canvas units.
#pragma once

#include <memory>

#include "engine/core/asset_ref.h"
#include "engine/render/sprite.h"
#include "engine/ui/graphic.h"
#include "engine/ui/layout/layout_element_source.h"

namespace engine {

class Image : public Graphic, public LayoutSizeSource {
 public:
  enum class Type { Simple = 0, Sliced = 1, Tiled = 2, Filled = 3 };
  enum class FillMethod {
    Horizontal = 0,
    Vertical = 1,
    Radial90 = 2,
    Radial180 = 3,
    Radial360 = 4
  };

  const std::shared_ptr<Sprite>& GetSprite() const { return sprite_; }
  void SetSprite(std::shared_ptr<Sprite> sprite);
  // Drawn instead of the sprite while set (sprite-swap transitions).
  const std::shared_ptr<Sprite>& OverrideSprite() const { return overrideSprite_; }
  void SetOverrideSprite(std::shared_ptr<Sprite> sprite);
  // The sprite drawn: the override when set, else the sprite.
  const std::shared_ptr<Sprite>& ActiveSprite() const {
    return overrideSprite_ ? overrideSprite_ : sprite_.Shared();
  }
  Type GetType() const { return type_; }
  void SetType(Type t);
  bool PreserveAspect() const { return preserveAspect_; }
  void SetPreserveAspect(bool v);
  bool FillCenter() const { return fillCenter_; }
  void SetFillCenter(bool v);
  FillMethod GetFillMethod() const { return fillMethod_; }
  void SetFillMethod(FillMethod m);
  // Horizontal: 0 left, 1 right; vertical: 0 bottom, 1 top; radial 90: the corner (0 bottom
  // left, 1 top left, 2 top right, 3 bottom right); radial 180: the edge (0 bottom, 1 left,
  // 2 top, 3 right); radial 360: where the sweep starts (0 bottom, 1 right, 2 top, 3 left).
  int FillOrigin() const { return fillOrigin_; }
  void SetFillOrigin(int origin);
  float FillAmount() const { return fillAmount_; }
  void SetFillAmount(float amount);  // clamped to 0..1; not finite reads 0
  bool FillClockwise() const { return fillClockwise_; }
  void SetFillClockwise(bool v);
  float PixelsPerUnitMultiplier() const { return pixelsPerUnitMultiplier_; }
  void SetPixelsPerUnitMultiplier(float v);

  // Sprite pixels per canvas unit.
  float PixelsPerUnit() const;
  // Sets the rectangle to the sprite's size.
  void SetNativeSize();

  float MinSize(int) const override { return 0.0f; }
  float PreferredSize(int axis) const override;
  float FlexibleSize(int) const override { return -1.0f; }
  // The active sprite's texture.
  std::shared_ptr<Texture> MainTexture() const override;

  ORLIN_REFLECT(Image);

 protected:
  void OnPopulateMesh(VertexHelper& vh) override;
  void FieldsWritten() override;

 private:
  void Changed(bool layout);

  AssetRef<Sprite> sprite_;
  std::shared_ptr<Sprite> overrideSprite_;  // set by code at run time, never saved
  Type type_ = Type::Simple;
  bool preserveAspect_ = false;
  bool fillCenter_ = true;
  FillMethod fillMethod_ = FillMethod::Radial360;
  int fillOrigin_ = 0;
  float fillAmount_ = 1.0f;
  bool fillClockwise_ = true;
  float pixelsPerUnitMultiplier_ = 1.0f;
};

// A graphic that draws a whole texture (or a part of it, by UV rectangle): a picture, or a
// render texture a camera draws into.
class RawImage : public Graphic {
 public:
  const std::shared_ptr<Texture>& GetTexture() const { return texture_; }
  void SetTexture(std::shared_ptr<Texture> t);
  std::shared_ptr<Texture> MainTexture() const override { return texture_; }
  Rect UvRect() const { return Rect(uvRect_.x, uvRect_.y, uvRect_.z, uvRect_.w); }
  void SetUvRect(const Rect& r);
  // Sets the rectangle to the texture's size in pixels (of the part the UV rectangle shows).
  void SetNativeSize();

  ORLIN_REFLECT(RawImage);

 protected:
  void OnPopulateMesh(VertexHelper& vh) override;

 private:
  AssetRef<Texture> texture_;
  glm::vec4 uvRect_{0, 0, 1, 1};  // x, y, width, height
};

}  // namespace engine

ORLIN_ENUM(engine::Image::Type, "Engine.UI.Image+Type")
ORLIN_ENUM(engine::Image::FillMethod, "Engine.UI.Image+FillMethod")
ORLIN_DECLARE_TYPE(engine::Image)
ORLIN_DECLARE_TYPE(engine::RawImage)
