// Sprites: a rectangle of a texture with a pivot and a nine-slice border, as UI images and
// sprite renderers draw them.
#pragma once

#include <memory>
#include <string>

#include <glm/glm.hpp>

#include "engine/core/object.h"
#include "engine/render/geometry.h"
#include "engine/render/texture.h"

namespace engine {

class Sprite final : public Object {
 public:
  Sprite() = default;

  // A sprite of `rect` (pixels from the texture's bottom-left corner) with `pivot` (0..1 of the
  // rectangle) and `border` (left, bottom, right, top in pixels). Null with `error` set when the
  // texture is missing, the rectangle leaves the texture or is empty, the borders overlap or
  // are negative, or pixels per unit is not positive.
  static std::shared_ptr<Sprite> Create(std::shared_ptr<Texture2D> texture, Rect rect,
                                        glm::vec2 pivot, float pixelsPerUnit, glm::vec4 border,
                                        std::string& error);
  // The whole texture, pivot in the centre, no border, 100 pixels per unit.
  static std::shared_ptr<Sprite> FromTexture(std::shared_ptr<Texture2D> texture);

  const std::shared_ptr<Texture2D>& GetTexture() const { return texture_; }
  const Rect& GetRect() const { return rect_; }
  // Normalised (0..1) within the rectangle.
  glm::vec2 Pivot() const { return pivot_; }
  // Left, bottom, right, top, in pixels.
  glm::vec4 Border() const { return border_; }
  float PixelsPerUnit() const { return pixelsPerUnit_; }
  // The size in world units.
  glm::vec2 Size() const { return rect_.Size() / pixelsPerUnit_; }

  ORLIN_REFLECT(Sprite);

 private:
  std::shared_ptr<Texture2D> texture_;
  Rect rect_;
  glm::vec2 pivot_{0.5f};
  glm::vec4 border_{0.0f};
  float pixelsPerUnit_ = 100.0f;
};

}  // namespace engine

ORLIN_DECLARE_TYPE(engine::Sprite)
