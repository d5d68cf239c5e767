// Draws a sprite as a quad in its node's x-y plane: the sprite's size in world units, placed by
// its pivot, tinted by the colour. Without a material of its own it draws alpha-blended in the
// transparent queue.
#pragma once

#include <memory>

#include <glm/glm.hpp>

#include "engine/core/scene_changes.h"
#include "engine/render/renderer.h"
#include "engine/render/sprite.h"

namespace engine {

class SpriteRenderer final : public Renderer {
 public:
  SpriteRenderer();

  const std::shared_ptr<Sprite>& GetSprite() const { return sprite_; }
  void SetSprite(AssetRef<Sprite> sprite) {
    SceneChanges::MarkWorld();
    sprite_ = std::move(sprite);
  }
  // RGBA, 0 to 1.
  const glm::vec4& Color() const { return color_; }
  void SetColor(const glm::vec4& c) {
    SceneChanges::MarkWorld();
    color_ = c;
  }
  bool FlipX() const { return flipX_; }
  void SetFlipX(bool v) {
    SceneChanges::MarkWorld();
    flipX_ = v;
  }
  bool FlipY() const { return flipY_; }
  void SetFlipY(bool v) {
    SceneChanges::MarkWorld();
    flipY_ = v;
  }

  // The quad of the current sprite; null without a sprite. Rebuilt only when the sprite, colour
  // or flips changed.
  std::shared_ptr<Mesh> DrawnMesh() const override;
  std::shared_ptr<Texture> DrawnTexture() const override;

  ORLIN_REFLECT(SpriteRenderer);

 private:
  AssetRef<Sprite> sprite_;
  glm::vec4 color_{1.0f};
  bool flipX_ = false, flipY_ = false;
  // The last built quad and what it was built from.
  mutable std::shared_ptr<Mesh> mesh_;
  mutable const Sprite* meshSprite_ = nullptr;
  mutable glm::vec4 meshColor_{-1.0f};
  mutable bool meshFlipX_ = false, meshFlipY_ = false;
};

}  // namespace engine

ORLIN_DECLARE_TYPE(engine::SpriteRenderer)
