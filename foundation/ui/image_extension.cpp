#include "foundation/ui/image_extension.h"

#include <cmath>
#include <optional>

#include "engine/core/rect_transform.h"
#include "engine/render/sprite.h"
#include "engine/ui/rect_layout.h"

namespace Quarn {

namespace {

// Rounded to the nearest whole pixel (halves to even), then raised by one when odd.
float EvenPixels(float v) {
  const long n = std::lround(std::nearbyint(v));
  return static_cast<float>(n % 2 == 0 ? n : n + 1);
}

std::optional<glm::vec2> EvenSize(float w, float h) {
  if (!std::isfinite(w) || !std::isfinite(h)) return std::nullopt;
  return glm::vec2(EvenPixels(w), EvenPixels(h));
}

// The sprite's size in even pixels; none when the image is not sized by its sprite.
std::optional<glm::vec2> SpriteSize(const engine::Image& image) {
  const auto& sprite = image.GetSprite();
  if (!sprite || !sprite->GetTexture()) return std::nullopt;
  const auto type = image.GetType();
  if (type != engine::Image::Type::Simple && type != engine::Image::Type::Filled &&
      sprite->Border() != glm::vec4(0.0f))
    return std::nullopt;
  return EvenSize(sprite->GetRect().width, sprite->GetRect().height);
}

std::optional<glm::vec2> TextureSize(const engine::RawImage& image) {
  const auto& texture = image.GetTexture();
  if (!texture) return std::nullopt;
  return EvenSize(static_cast<float>(texture->Width()), static_cast<float>(texture->Height()));
}

void SetSizeDelta(engine::Graphic& graphic, const glm::vec2& size) {
  engine::RectTransform* rt = graphic.GetRectTransform();
  if (!rt) return;
  engine::RectLayout::ChangeKeepingChildren(*rt, [&] { rt->SetSizeDelta(size); });
  graphic.SetAllDirty();
}

// The width that keeps `size`'s aspect ratio at the current height (a picture of no height
// gives none).
void FollowRatio(engine::Graphic& graphic, const std::optional<glm::vec2>& size) {
  engine::RectTransform* rt = graphic.GetRectTransform();
  if (!size || size->y <= 0.0f || !rt) return;
  const float height = rt->SizeDelta().y;
  SetSizeDelta(graphic, {std::floor(size->x / size->y * height), height});
}

// The native size, then with `keepScale` the even-pixel size of what the image shows.
template <class I>
void PixelPerfect(I& image, bool keepScale, std::optional<glm::vec2> (*size)(const I&)) {
  image.SetNativeSize();
  if (!keepScale) return;
  if (const auto s = size(image)) SetSizeDelta(image, *s);
}

}  // namespace

void ImageExtension::MakePixelPerfect(engine::Image& image, bool keepScale) {
  PixelPerfect(image, keepScale, &SpriteSize);
}

void ImageExtension::ApplyRatio(engine::Image& image) {
  FollowRatio(image, SpriteSize(image));
}

void ImageExtension::ApplySprite(engine::Image& image, std::shared_ptr<engine::Sprite> sprite,
                                 bool makePixelPerfect, bool keepRatio) {
  image.SetSprite(std::move(sprite));
  if (makePixelPerfect) MakePixelPerfect(image, true);
  if (keepRatio) ApplyRatio(image);
}

void RawImageExtension::MakePixelPerfect(engine::RawImage& image, bool keepScale) {
  PixelPerfect(image, keepScale, &TextureSize);
}

void RawImageExtension::ApplyRatio(engine::RawImage& image) {
  FollowRatio(image, TextureSize(image));
}

void RawImageExtension::ApplyTexture(engine::RawImage& image,
                                     std::shared_ptr<engine::Texture2D> texture,
                                     bool makePixelPerfect, bool keepRatio) {
  image.SetTexture(std::move(texture));
  if (makePixelPerfect) MakePixelPerfect(image, true);
  if (keepRatio) ApplyRatio(image);
}

}  // namespace Quarn
