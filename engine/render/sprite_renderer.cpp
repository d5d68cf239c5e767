/*
 * Turns a sprite into a textured, tinted quad for the renderer. DrawnMesh builds the quad on
 * demand and keeps it with a record of its inputs, so the setters only change values and the next
 * draw notices the difference.
 */
#include "engine/render/sprite_renderer.h"

ORLIN_DEFINE_TYPE(engine::SpriteRenderer, engine::Renderer, "Engine.SpriteRenderer")

namespace engine {

void SpriteRenderer::Reflect(ClassBuilder<SpriteRenderer>& b) {
  b.Field<&SpriteRenderer::sprite_>("sprite")
      .Field<&SpriteRenderer::color_>("color")
      .Field<&SpriteRenderer::flipX_>("flipX")
      .Field<&SpriteRenderer::flipY_>("flipY");
}

namespace {
// One material shared by the sprite renderers that have not been given another; a change made to
// it shows in all of those.
std::shared_ptr<Material> SpriteMaterial() {
  static const std::shared_ptr<Material> material = [] {
    auto m = std::make_shared<Material>("Unlit/Texture");
    m->SetRenderQueue(Material::kTransparentQueue);
    return m;
  }();
  return material;
}
}  // namespace

SpriteRenderer::SpriteRenderer() {
  SetSharedMaterial(SpriteMaterial());
}

std::shared_ptr<Texture> SpriteRenderer::DrawnTexture() const {
  return sprite_ ? sprite_->GetTexture() : nullptr;
}

std::shared_ptr<Mesh> SpriteRenderer::DrawnMesh() const {
  if (!sprite_ || !sprite_->GetTexture()) return nullptr;
  // The sprite is compared by address, not by content.
  if (mesh_ && meshSprite_ == sprite_.Get() && meshColor_ == color_ && meshFlipX_ == flipX_ &&
      meshFlipY_ == flipY_)
    return mesh_;
  const Rect r = sprite_->GetRect();
  const glm::vec2 size = sprite_->Size();
  // The pivot lands on the node's origin: a 0.64 x 0.32 sprite with pivot (0.5, 0.5) spans -0.32
  // to 0.32 across and -0.16 to 0.16 up.
  const glm::vec2 lo = -sprite_->Pivot() * size, hi = lo + size;
  const float tw = static_cast<float>(sprite_->GetTexture()->Width());
  const float th = static_cast<float>(sprite_->GetTexture()->Height());
  glm::vec2 uvLo(r.xMin() / tw, r.yMin() / th), uvHi(r.xMax() / tw, r.yMax() / th);
  // Flipping swaps texture coordinates, not corners, so the winding and the quad's place stay the
  // same.
  if (flipX_) std::swap(uvLo.x, uvHi.x);
  if (flipY_) std::swap(uvLo.y, uvHi.y);
  auto mesh = std::make_shared<Mesh>();
  mesh->SetVertices({{lo.x, lo.y, 0}, {hi.x, lo.y, 0}, {hi.x, hi.y, 0}, {lo.x, hi.y, 0}});
  mesh->SetUV({{uvLo.x, uvLo.y}, {uvHi.x, uvLo.y}, {uvHi.x, uvHi.y}, {uvLo.x, uvHi.y}});
  mesh->SetColors({color_, color_, color_, color_});
  // Clockwise seen from -z: the front faces a camera looking along +z.
  mesh->SetTriangles({0, 3, 2, 0, 2, 1});
  mesh->SetNormals({{0, 0, -1}, {0, 0, -1}, {0, 0, -1}, {0, 0, -1}});
  mesh_ = std::move(mesh);
  meshSprite_ = sprite_.Get();
  meshColor_ = color_;
  meshFlipX_ = flipX_;
  meshFlipY_ = flipY_;
  return mesh_;
}

}  // namespace engine
