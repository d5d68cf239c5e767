// Sizing UI images to their sprite or texture: the native size, a pixel-perfect size made of
// even whole pixels, or a width that follows the picture's aspect ratio at the current height.
// The helpers do nothing when there is nothing to size by: no sprite or texture, or a sliced or
// tiled image whose sprite has a border (its size is not the sprite's).
#pragma once

#include <memory>

#include "engine/ui/graphics/image.h"

namespace Quarn {

class ImageExtension {
 public:
  // The native size; with `keepScale` then the sprite's size rounded to even pixels.
  static void MakePixelPerfect(engine::Image& image, bool keepScale = false);
  // The width follows the sprite's aspect ratio (in even pixels), the height stays.
  static void ApplyRatio(engine::Image& image);
  // Sets the sprite, then optionally MakePixelPerfect(image, true) and ApplyRatio.
  static void ApplySprite(engine::Image& image, std::shared_ptr<engine::Sprite> sprite,
                          bool makePixelPerfect = true, bool keepRatio = false);
};

class RawImageExtension {
 public:
  static void MakePixelPerfect(engine::RawImage& image, bool keepScale = false);
  static void ApplyRatio(engine::RawImage& image);
  static void ApplyTexture(engine::RawImage& image, std::shared_ptr<engine::Texture2D> texture,
                           bool makePixelPerfect = true, bool keepRatio = false);
};

}  // namespace Quarn
