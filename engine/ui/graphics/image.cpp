/*
 * Turns a sprite or a plain texture into the vertices of a UI element, and works out the size a
 * sprite would like to have in the layout. Setters store a value, some after clamping it, and
 * queue a mesh rebuild; changes that the preferred size depends on queue a layout rebuild too. The
 * rebuild then reads the rectangle, colour and active sprite afresh. Simple, sliced and tiled
 * images and linear fills become quads, while radial fills become a triangle fan. Texture
 * coordinates come from the sprite's rectangle within its texture, and MainTexture returns the
 * texture of that same active sprite.
 */
#include "engine/ui/graphics/image.h"

#include "engine/render/texture.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

#include <glm/gtc/constants.hpp>

#include "engine/core/scene_node.h"
#include "engine/ui/canvas.h"
#include "engine/ui/rect_layout.h"
#include "engine/ui/rect_transform_utility.h"

ORLIN_DEFINE_TYPE(engine::Image, engine::Graphic, "Engine.UI.Image")
ORLIN_DEFINE_TYPE(engine::RawImage, engine::Graphic, "Engine.UI.RawImage")

namespace engine {

void Image::Reflect(ClassBuilder<Image>& b) {
  b.Field<&Image::sprite_>("m_Sprite")
      .Field<&Image::type_>("m_Type")
      .Field<&Image::preserveAspect_>("m_PreserveAspect")
      .Field<&Image::fillCenter_>("m_FillCenter")
      .Field<&Image::fillMethod_>("m_FillMethod")
      .Field<&Image::fillOrigin_>("m_FillOrigin")
      .Field<&Image::fillAmount_>("m_FillAmount")
      .Field<&Image::fillClockwise_>("m_FillClockwise")
      .Field<&Image::pixelsPerUnitMultiplier_>("m_PixelsPerUnitMultiplier");
}

void RawImage::Reflect(ClassBuilder<RawImage>& b) {
  b.Field<&RawImage::texture_>("m_Texture").Field<&RawImage::uvRect_>("m_UVRect");
}

namespace {

// A tile count that keeps a tiny sprite on a big rectangle from making millions of vertices.
constexpr int kMaxTiles = 4096;

struct Uv {
  glm::vec2 min{0.0f}, max{1.0f};
};

// Converts the sprite's pixel rectangle to texture coordinates: a 64 by 64 sprite at (128, 0) in a
// 256 by 256 texture gives (0.5, 0) to (0.75, 0.25). Without a sprite, or a texture of positive
// size, the full 0 to 1 range is returned and nothing is divided by zero.
Uv SpriteUv(const Sprite* s) {
  if (!s || !s->GetTexture() || s->GetTexture()->Width() <= 0 || s->GetTexture()->Height() <= 0)
    return {};
  const glm::vec2 tex(static_cast<float>(s->GetTexture()->Width()),
                      static_cast<float>(s->GetTexture()->Height()));
  return {s->GetRect().Min() / tex, s->GetRect().Max() / tex};
}

glm::vec2 Lerp(const glm::vec2& a, const glm::vec2& b, const glm::vec2& t) {
  return a + (b - a) * t;
}

// The point where the ray from `c` in direction `d` leaves the rectangle [mn, mx].
glm::vec2 RayToEdge(const glm::vec2& c, const glm::vec2& d, const glm::vec2& mn,
                    const glm::vec2& mx) {
  // The nearest of the sides the ray heads towards wins: from (0, 0) along (0.6, 0.8) in a 10 by
  // 10 rectangle, x allows 16.7 and y 12.5, so it leaves at (7.5, 10). The 1e-6 threshold matters
  // when `c` lies on a side: the cosine of 90 degrees may round to a tiny negative number, which
  // would otherwise give a distance of 0 and collapse the point onto `c`.
  float t = std::numeric_limits<float>::max();
  for (int a = 0; a < 2; ++a) {
    if (d[a] > 1e-6f) t = std::min(t, (mx[a] - c[a]) / d[a]);
    if (d[a] < -1e-6f) t = std::min(t, (mn[a] - c[a]) / d[a]);
  }
  return c + d * (t == std::numeric_limits<float>::max() ? 0.0f : t);
}

}  // namespace

// `layout` is true for the values PreferredSize reads (sprite, type, pixels per unit); the others
// alter only the vertices.
void Image::Changed(bool layout) {
  SetVerticesDirty();
  if (layout) SetLayoutDirty();
}

void Image::SetSprite(std::shared_ptr<Sprite> sprite) {
  sprite_ = std::move(sprite);
  Changed(true);
}
void Image::SetOverrideSprite(std::shared_ptr<Sprite> sprite) {
  // Setting the same override again costs no rebuild; SetSprite has no such check.
  if (sprite == overrideSprite_) return;
  overrideSprite_ = std::move(sprite);
  Changed(true);
}

void Image::SetType(Type t) {
  type_ = t;
  Changed(true);
}
void Image::SetPreserveAspect(bool v) {
  preserveAspect_ = v;
  Changed(false);
}
void Image::SetFillCenter(bool v) {
  fillCenter_ = v;
  Changed(false);
}
void Image::SetFillMethod(FillMethod m) {
  fillMethod_ = m;
  Changed(false);
}
void Image::SetFillOrigin(int origin) {
  // Radial fills index four-element arrays with this value, so it must stay within 0 to 3. Linear
  // fills treat every value but 0 as the far end.
  fillOrigin_ = std::clamp(origin, 0, 3);
  Changed(false);
}
void Image::SetFillAmount(float amount) {
  fillAmount_ = std::isfinite(amount) ? std::clamp(amount, 0.0f, 1.0f) : 0.0f;
  Changed(false);
}
void Image::SetFillClockwise(bool v) {
  fillClockwise_ = v;
  Changed(false);
}
void Image::SetPixelsPerUnitMultiplier(float v) {
  // The floor of 0.01 also catches NaN, zero and negative values, because sizes are divided by
  // this factor.
  pixelsPerUnitMultiplier_ = std::isfinite(v) && v > 0.01f ? v : 0.01f;
  Changed(true);
}

// Sends the stored values back through their setters, so values written straight to the fields
// obey the same ranges as those set by code.
void Image::FieldsWritten() {
  Graphic::FieldsWritten();
  SetFillAmount(fillAmount_);
  SetFillOrigin(fillOrigin_);
  SetPixelsPerUnitMultiplier(pixelsPerUnitMultiplier_);
}

// A sprite of 200 pixels per unit on a canvas with reference 100 gives 2, so 64 sprite pixels
// cover 32 canvas units. A missing sprite or canvas counts as 100.
float Image::PixelsPerUnit() const {
  const float spritePpu = ActiveSprite() ? ActiveSprite()->PixelsPerUnit() : 100.0f;
  const Canvas* c = GetCanvas();
  const float reference = c ? c->ReferencePixelsPerUnit() : 100.0f;
  return spritePpu / reference * pixelsPerUnitMultiplier_;
}

float Image::PreferredSize(int axis) const {
  if (!ActiveSprite()) return 0.0f;
  const float ppu = PixelsPerUnit();
  // Sliced and tiled images can grow from their borders, so they ask only for the two opposite
  // borders together, which is 0 for a sprite without borders.
  if (type_ == Type::Sliced || type_ == Type::Tiled) {
    const glm::vec4 b = ActiveSprite()->Border();
    return (axis == 0 ? b.x + b.z : b.y + b.w) / ppu;
  }
  return ActiveSprite()->GetRect().Size()[axis] / ppu;
}

void Image::SetNativeSize() {
  RectTransform* rt = GetRectTransform();
  if (!ActiveSprite() || !rt) return;
  const glm::vec2 size = ActiveSprite()->GetRect().Size() / PixelsPerUnit();
  // Bringing both anchors to one point makes the size delta the whole size, instead of an amount
  // added to a stretched area. The full sprite size is used here even for sliced and tiled images.
  RectLayout::ChangeKeepingChildren(*rt, [&] {
    rt->SetAnchorMax(rt->AnchorMin());
    rt->SetSizeDelta(size);
  });
  SetAllDirty();
}

void Image::OnPopulateMesh(VertexHelper& vh) {
  const RectTransform* rt = GetRectTransform();
  if (!rt) return;
  Rect r = RectTransformUtility::GetRect(*rt);
  glm::vec2 mn = RectLayout::Finite(r.Min()), mx = RectLayout::Finite(r.Max());
  if (mx.x < mn.x || mx.y < mn.y) return;  // a negative size draws nothing
  Color c = GetColor();
  // InheritedAlpha already contains the colour's own alpha, so it replaces the value; multiplying
  // would apply that alpha twice.
  c.a = InheritedAlpha();
  const Uv uv = SpriteUv(ActiveSprite().get());

  if (preserveAspect_ && ActiveSprite() && (type_ == Type::Simple || type_ == Type::Filled)) {
    const glm::vec2 size = ActiveSprite()->GetRect().Size();
    if (size.x > 0 && size.y > 0) {
      // The sprite is fitted inside the rectangle and centred: a 200 by 100 sprite (ratio 2) in a
      // 100 by 100 rectangle keeps the width and gets a height of 50.
      const float spriteRatio = size.x / size.y, rectRatio = (mx.x - mn.x) / (mx.y - mn.y);
      const glm::vec2 centre = (mn + mx) * 0.5f;
      glm::vec2 half = (mx - mn) * 0.5f;
      if (spriteRatio > rectRatio)
        half.y = half.x / spriteRatio;
      else
        half.x = half.y * spriteRatio;
      mn = centre - half;
      mx = centre + half;
    }
  }

  const bool hasBorder = ActiveSprite() && ActiveSprite()->Border() != glm::vec4(0.0f);
  switch (type_) {
    case Type::Simple:
      vh.AddQuad(mn, mx, c, uv.min, uv.max);
      return;
    case Type::Sliced:
      if (!hasBorder) {
        vh.AddQuad(mn, mx, c, uv.min, uv.max);
        return;
      }
      {
        // Borders in canvas units; shrunk alike when the rectangle is smaller than both.
        const glm::vec4 bp = ActiveSprite()->Border();
        glm::vec4 b = bp / PixelsPerUnit();
        const glm::vec2 size = mx - mn;
        // Components a and a + 2 are the opposite borders of one axis. Borders of 30 and 30 in a
        // width of 40 are both scaled by 40/60 to 20, so the strips meet and do not overlap.
        for (int a = 0; a < 2; ++a) {
          const float sum = b[a] + b[a + 2];
          if (sum > size[a] && sum > 0) {
            b[a] *= size[a] / sum;
            b[a + 2] *= size[a] / sum;
          }
        }
        const glm::vec2 tex(static_cast<float>(ActiveSprite()->GetTexture()->Width()),
                            static_cast<float>(ActiveSprite()->GetTexture()->Height()));
        const float xs[4] = {mn.x, mn.x + b.x, mx.x - b.z, mx.x};
        const float ys[4] = {mn.y, mn.y + b.y, mx.y - b.w, mx.y};
        // Texture coordinates use the unshrunk pixel borders, so a shrunk border still shows its
        // whole piece of the sprite, only smaller.
        const float us[4] = {uv.min.x, uv.min.x + bp.x / tex.x, uv.max.x - bp.z / tex.x, uv.max.x};
        const float vs[4] = {uv.min.y, uv.min.y + bp.y / tex.y, uv.max.y - bp.w / tex.y, uv.max.y};
        for (int i = 0; i < 3; ++i)
          for (int j = 0; j < 3; ++j) {
            if (i == 1 && j == 1 && !fillCenter_) continue;
            // Columns or rows without extent, such as the middle when borders were shrunk or the
            // side of a zero border, add no vertices.
            if (xs[i + 1] <= xs[i] || ys[j + 1] <= ys[j]) continue;
            vh.AddQuad({xs[i], ys[j]}, {xs[i + 1], ys[j + 1]}, c, {us[i], vs[j]},
                       {us[i + 1], vs[j + 1]});
          }
      }
      return;
    case Type::Tiled: {
      const glm::vec2 tile =
          ActiveSprite() ? ActiveSprite()->GetRect().Size() / PixelsPerUnit() : glm::vec2(0);
      const glm::vec2 size = mx - mn;
      if (tile.x <= 0 || tile.y <= 0) {
        vh.AddQuad(mn, mx, c, uv.min, uv.max);
        return;
      }
      // A grid of 128 by 128 tiles is 16384, four times the limit, so the step doubles on both
      // axes and 64 by 64 larger tiles remain.
      const glm::vec2 count = glm::ceil(size / tile);
      glm::vec2 step = tile;
      if (count.x * count.y > kMaxTiles)  // keep the look, coarser
        step *= std::sqrt(count.x * count.y / kMaxTiles);
      // The small margin stops rounding in the repeated additions from adding a sliver of a tile
      // at the far edge. With a step of 30 over a width of 100, the fourth tile spans 90 to 100
      // and shows a third of the sprite.
      for (float y = mn.y; y < mx.y - 1e-4f; y += step.y)
        for (float x = mn.x; x < mx.x - 1e-4f; x += step.x) {
          const glm::vec2 a(x, y), z = glm::min(glm::vec2(x, y) + step, mx);
          const glm::vec2 part = (z - a) / step;  // the last tiles are cut, not squeezed
          vh.AddQuad(a, z, c, uv.min, Lerp(uv.min, uv.max, part));
        }
      return;
    }
    case Type::Filled:
      break;
  }

  // Filled.
  if (fillAmount_ <= 0.0f) return;
  auto uvAt = [&](const glm::vec2& p) { return Lerp(uv.min, uv.max, (p - mn) / (mx - mn)); };
  if (fillMethod_ == FillMethod::Horizontal || fillMethod_ == FillMethod::Vertical) {
    const int a = fillMethod_ == FillMethod::Horizontal ? 0 : 1;
    glm::vec2 lo = mn, hi = mx;
    // The picture is cut, not squeezed: at 0.25 a 200 wide rectangle keeps 50 units and the
    // matching quarter of the texture range.
    const float length = (mx[a] - mn[a]) * fillAmount_;
    if (fillOrigin_ == 0)
      hi[a] = mn[a] + length;
    else
      lo[a] = mx[a] - length;
    vh.AddQuad(lo, hi, c, uvAt(lo), uvAt(hi));
    return;
  }
  // Radial: a fan from the centre of the sweep through the rectangle's edge.
  glm::vec2 centre, start;
  float sweep = 0.0f;
  const glm::vec2 mid = (mn + mx) * 0.5f;
  const glm::vec2 corners[4] = {{mn.x, mn.y}, {mn.x, mx.y}, {mx.x, mx.y}, {mx.x, mn.y}};
  if (fillMethod_ == FillMethod::Radial90) {
    centre = corners[fillOrigin_];
    const glm::vec2 alongY(0, centre.y == mn.y ? 1.0f : -1.0f);
    const glm::vec2 alongX(centre.x == mn.x ? 1.0f : -1.0f, 0);
    // The start is the side from which the chosen direction turns into the rectangle. At the
    // bottom left, clockwise starts upwards and ends rightwards; at the top left it starts
    // rightwards and ends downwards.
    start = fillClockwise_ == (alongX.x * alongY.y > 0) ? alongY : alongX;
    sweep = 90.0f;
  } else if (fillMethod_ == FillMethod::Radial180) {
    const glm::vec2 edges[4] = {{mid.x, mn.y}, {mn.x, mid.y}, {mid.x, mx.y}, {mx.x, mid.y}};
    const glm::vec2 inward[4] = {{0, 1}, {1, 0}, {0, -1}, {-1, 0}};
    centre = edges[fillOrigin_];
    const glm::vec2 in = inward[fillOrigin_];
    // Clockwise starts on the side to the left of the inward direction.
    start = fillClockwise_ ? glm::vec2(-in.y, in.x) : glm::vec2(in.y, -in.x);
    sweep = 180.0f;
  } else {
    const glm::vec2 starts[4] = {{0, -1}, {1, 0}, {0, 1}, {-1, 0}};
    centre = mid;
    start = starts[fillOrigin_];
    sweep = 360.0f;
  }
  // Angles grow counterclockwise, so a clockwise sweep is negative. A fill of 0 has already
  // returned, which matters because the corner loop divides by this value.
  const float total = glm::radians(sweep * fillAmount_) * (fillClockwise_ ? -1.0f : 1.0f);
  const float a0 = std::atan2(start.y, start.x);
  // The sweep's two edges and every rectangle corner inside it, by progress along the sweep:
  // a fan through these points covers the swept part exactly.
  std::vector<float> progress{0.0f, 1.0f};
  for (const glm::vec2& corner : corners) {
    const glm::vec2 d = corner - centre;
    // For a 90 degree fill one corner is the centre itself and has no direction.
    if (glm::dot(d, d) < 1e-8f) continue;
    float turn = std::atan2(d.y, d.x) - a0;
    if (total < 0) turn = -turn;
    // Wraps the turn into 0 up to a full circle, measured in the sweep's own direction. For a full
    // clockwise fill of a square from the bottom left, the top right corner is 45 of 90 degrees
    // along, so its progress is 0.5. Corners on the sweep's edges are left out, as 0 and 1 are
    // already listed.
    turn = std::fmod(turn + 4.0f * glm::pi<float>(), 2.0f * glm::pi<float>());
    const float f = turn / std::abs(total);
    if (f > 0.0f && f < 1.0f) progress.push_back(f);
  }
  // Corners were visited in a fixed order, not the sweep's; unsorted, the fan's triangles would
  // overlap.
  std::sort(progress.begin(), progress.end());
  const int first = vh.CurrentVertCount();
  vh.AddVert(glm::vec3(centre, 0), c, uvAt(centre));
  for (std::size_t i = 0; i < progress.size(); ++i) {
    const float a = a0 + total * progress[i];
    const glm::vec2 p = RayToEdge(centre, {std::cos(a), std::sin(a)}, mn, mx);
    vh.AddVert(glm::vec3(p, 0), c, uvAt(p));
    // Point i sits at first + i + 1, after the centre, so each triangle joins the centre, the
    // previous point and this one.
    if (i > 0) vh.AddTriangle(first, first + static_cast<int>(i), first + static_cast<int>(i) + 1);
  }
}

std::shared_ptr<Texture> Image::MainTexture() const {
  const std::shared_ptr<Sprite>& sprite = ActiveSprite();
  return sprite ? sprite->GetTexture() : nullptr;
}

void RawImage::SetTexture(std::shared_ptr<Texture> t) {
  texture_ = std::move(t);
  SetVerticesDirty();
}

void RawImage::SetNativeSize() {
  RectTransform* rt = GetRectTransform();
  if (!texture_ || !rt) return;
  // Only the shown part counts: a 512 pixel wide texture with a UV width of 0.5 gives 256. No
  // pixels-per-unit scale is applied.
  const glm::vec2 size(static_cast<float>(texture_->Width()) * uvRect_.z,
                       static_cast<float>(texture_->Height()) * uvRect_.w);
  RectLayout::ChangeKeepingChildren(*rt, [&] {
    rt->SetAnchorMax(rt->AnchorMin());
    rt->SetSizeDelta(size);
  });
  SetAllDirty();
}

void RawImage::SetUvRect(const Rect& r) {
  uvRect_ = {r.x, r.y, r.width, r.height};
  SetVerticesDirty();
}

void RawImage::OnPopulateMesh(VertexHelper& vh) {
  const RectTransform* rt = GetRectTransform();
  if (!rt) return;
  const Rect r = RectTransformUtility::GetRect(*rt);
  if (r.width < 0 || r.height < 0 || !std::isfinite(r.width) || !std::isfinite(r.height)) return;
  Color c = GetColor();
  c.a = InheritedAlpha();
  const Rect uv = UvRect();
  vh.AddQuad(r.Min(), r.Max(), c, uv.Min(), uv.Max());
}

}  // namespace engine
