/*
 * Builds sprites from a texture and a rectangle of it. Create checks its arguments in turn and
 * stops at the first bad one with a message, so a sprite it returns has passed them all;
 * FromTexture is a shortcut through the same checks.
 */
#include "engine/render/sprite.h"

#include <cmath>

ORLIN_DEFINE_TYPE(engine::Sprite, engine::Object, "Engine.Sprite")

namespace engine {

void Sprite::Reflect(ClassBuilder<Sprite>&) {}

std::shared_ptr<Sprite> Sprite::Create(std::shared_ptr<Texture2D> texture, Rect rect,
                                       glm::vec2 pivot, float pixelsPerUnit, glm::vec4 border,
                                       std::string& error) {
  if (!texture) {
    error = "no texture";
    return nullptr;
  }
  const float w = static_cast<float>(texture->Width());
  const float h = static_cast<float>(texture->Height());
  // Written as negated comparisons so that NaN fails too. Touching the edge is allowed: on a
  // 64-pixel-wide texture, x 32 with width 32 passes, while x 33 ends at 65 and fails.
  if (!(rect.width > 0) || !(rect.height > 0) || !(rect.x >= 0) || !(rect.y >= 0) ||
      rect.xMax() > w || rect.yMax() > h) {
    error = "the rectangle does not lie within the " + std::to_string(texture->Width()) + " x " +
            std::to_string(texture->Height()) + " texture";
    return nullptr;
  }
  if (!std::isfinite(pivot.x) || !std::isfinite(pivot.y)) {
    error = "the pivot is not a number";
    return nullptr;
  }
  // Opposite borders may meet but not cross: left 5 plus right 4 is 9, too much for a width of 8.
  if (!(border.x >= 0) || !(border.y >= 0) || !(border.z >= 0) || !(border.w >= 0) ||
      border.x + border.z > rect.width || border.y + border.w > rect.height) {
    error = "the border must be positive and fit the rectangle";
    return nullptr;
  }
  if (!(pixelsPerUnit > 0) || !std::isfinite(pixelsPerUnit)) {
    error = "pixels per unit must be positive";
    return nullptr;
  }
  auto sprite = std::make_shared<Sprite>();
  // The name is read before the texture pointer is moved away.
  sprite->SetName(texture->Name());
  sprite->texture_ = std::move(texture);
  sprite->rect_ = rect;
  sprite->pivot_ = pivot;
  sprite->border_ = border;
  sprite->pixelsPerUnit_ = pixelsPerUnit;
  return sprite;
}

std::shared_ptr<Sprite> Sprite::FromTexture(std::shared_ptr<Texture2D> texture) {
  if (!texture) return nullptr;
  std::string error;
  // Measured before the move below empties the pointer.
  const Rect whole(0, 0, static_cast<float>(texture->Width()),
                   static_cast<float>(texture->Height()));
  return Create(std::move(texture), whole, glm::vec2(0.5f), 100.0f, glm::vec4(0.0f), error);
}

}  // namespace engine
