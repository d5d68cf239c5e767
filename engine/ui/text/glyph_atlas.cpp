/*
 * Packs rasterised glyphs into one growing picture in memory and uploads it only when the texture
 * is asked for. Get looks in a small direct-mapped table, then in the map, and on a miss has the
 * font draw the glyph, finds room with Place, calls Grow while there is none, and copies the
 * coverage in. Ask for all glyphs first and the texture afterwards, and compare Generation()
 * before reusing stored coordinates.
 */
#include "engine/ui/text/glyph_atlas.h"

#include <algorithm>
#include <cmath>

#include "engine/core/log.h"

namespace engine {

namespace {

constexpr int kPadding = 1;  // transparent pixels around each glyph, so filtering never bleeds
constexpr int kSizes[] = {8, 12, 16, 20, 24, 32, 40, 48, 64, 80, 96, 128, 160, 192, 256};

// Uncovered pixels are transparent white, so filtering at a glyph's edge fades it without
// darkening it.
std::vector<std::uint8_t> Blank(int width, int height) {
  std::vector<std::uint8_t> px(static_cast<std::size_t>(width) * height * 4, 255);
  for (std::size_t i = 3; i < px.size(); i += 4) px[i] = 0;
  return px;
}

}  // namespace

std::size_t GlyphAtlas::KeyHash::operator()(const Key& k) const {
  std::size_t h = std::hash<std::uint64_t>()(k.font);
  h ^= std::hash<std::uint32_t>()(static_cast<std::uint32_t>(k.c)) + 0x9e3779b9 + (h << 6) +
       (h >> 2);
  h ^= std::hash<int>()(k.size) + 0x9e3779b9 + (h << 6) + (h >> 2);
  return h;
}

// The 1 x 1 texture is a placeholder: textureStale_ starts true, so the first GetTexture uploads
// the real picture.
GlyphAtlas::GlyphAtlas()
    : pixels_(Blank(kStartSide, kStartSide)), texture_(std::make_shared<Texture2D>(1, 1)) {
  texture_->SetName("Glyph atlas");
}

GlyphAtlas& GlyphAtlas::Shared() {
  static GlyphAtlas atlas;
  return atlas;
}

// 17 gives 20 and anything above 256 gives 256. The small tolerance keeps 16.0005 at 16 instead of
// jumping to 20; non-finite sizes give the smallest step.
int GlyphAtlas::SnapSize(float pixelSize) {
  if (!std::isfinite(pixelSize) || pixelSize <= kSizes[0]) return kSizes[0];
  for (int s : kSizes)
    if (static_cast<float>(s) >= pixelSize - 1e-3f) return s;
  return kSizes[std::size(kSizes) - 1];
}

void GlyphAtlas::Clear() {
  width_ = height_ = kStartSide;
  pixels_ = Blank(width_, height_);
  shelfX_ = shelfY_ = shelfHeight_ = 0;
  entries_.clear();
  // These slots point into the map's nodes, so they must be emptied together with it.
  recent_.assign(kRecent, Recent{});
  textureStale_ = true;
  warnedFull_ = false;
  ++generation_;
}

// Fills the current shelf from left to right. With a width of 512 and shelfX_ at 500, a glyph 20
// wide closes the shelf, and the next one starts below its tallest glyph.
bool GlyphAtlas::Place(int w, int h, int& x, int& y) {
  if (w > width_) return false;
  if (shelfX_ + w > width_) {
    shelfY_ += shelfHeight_;
    shelfX_ = 0;
    shelfHeight_ = 0;
  }
  if (shelfY_ + h > height_) return false;
  x = shelfX_;
  y = shelfY_;
  shelfX_ += w;
  shelfHeight_ = std::max(shelfHeight_, h);
  return true;
}

void GlyphAtlas::Grow() {
  const int w = width_ * 2, h = height_ * 2;
  std::vector<std::uint8_t> grown = Blank(w, h);
  const std::size_t row = static_cast<std::size_t>(width_) * 4;
  // The row stride doubles, so rows are copied one by one.
  for (int y = 0; y < height_; ++y)
    std::copy_n(pixels_.begin() + static_cast<std::ptrdiff_t>(y * row), row,
                grown.begin() + static_cast<std::ptrdiff_t>(static_cast<std::size_t>(y) * w * 4));
  pixels_ = std::move(grown);
  // Shelves go on below the old picture: its right half stays unused, which keeps packing
  // simple (a new shelf starts at the left).
  shelfY_ += shelfHeight_;
  shelfX_ = 0;
  shelfHeight_ = 0;
  width_ = w;
  height_ = h;
  // Pixel positions stay, but coordinates are fractions of the side and must be worked out again.
  for (auto& [key, p] : entries_) UpdateUv(p);
  ++generation_;
}

void GlyphAtlas::UpdateUv(Placed& p) const {
  if (!p.entry.drawn) return;
  // Texture v counts from the bottom; the atlas rows from the top.
  p.entry.uvMin = {static_cast<float>(p.x) / width_,
                   1.0f - static_cast<float>(p.y + p.h) / height_};
  p.entry.uvMax = {static_cast<float>(p.x + p.w) / width_,
                   1.0f - static_cast<float>(p.y) / height_};
}

const GlyphAtlas::Entry& GlyphAtlas::Get(const Font& font, char32_t c, float pixelSize) {
  const Key key{font.Id(), c, SnapSize(pixelSize)};
  Recent& recent =
      recent_[(static_cast<std::size_t>(c) * 31 + static_cast<std::size_t>(key.size) * 7 +
               static_cast<std::size_t>(key.font) * 131) %
              kRecent];
  // An unused slot holds an all-zero key, so the pointer is tested as well. Colliding glyphs
  // simply replace each other.
  if (recent.entry && recent.key == key) return *recent.entry;
  auto it = entries_.find(key);
  if (it != entries_.end()) {
    recent = {key, &it->second.entry};
    return it->second.entry;
  }
  // Inserted before drawing, so blank, missing and unplaceable glyphs are remembered as not drawn.
  // The reference survives Grow, which adds nothing to the map.
  Placed& p = entries_[key];
  const Font::Bitmap b = font.Rasterize(c, key.size);
  if (b.width <= 0 || b.rows <= 0) return p.entry;
  const int w = b.width + 2 * kPadding, h = b.rows + 2 * kPadding;
  int x = 0, y = 0;
  while (!Place(w, h, x, y)) {
    if (width_ * 2 > kMaxSide) {
      if (!warnedFull_)
        Debug::LogWarning("The glyph atlas is full: further glyphs are drawn blank");
      warnedFull_ = true;
      return p.entry;
    }
    Grow();
  }
  for (int row = 0; row < b.rows; ++row)
    for (int col = 0; col < b.width; ++col) {
      std::uint8_t* px =
          &pixels_[(static_cast<std::size_t>(y + kPadding + row) * width_ + x + kPadding + col) *
                   4];
      px[0] = px[1] = px[2] = 255;
      px[3] = b.coverage[static_cast<std::size_t>(row) * b.width + col];
    }
  p.x = x;
  p.y = y;
  p.w = w;
  p.h = h;
  // The divisor is the snapped size the bitmap was drawn at. At 20, left 1, top 14, width 9 and 14
  // rows give a quad from (0, -0.05) to (0.55, 0.75).
  const float em = static_cast<float>(key.size);
  p.entry.min = {static_cast<float>(b.left - kPadding) / em,
                 static_cast<float>(b.top - b.rows - kPadding) / em};
  p.entry.max = {static_cast<float>(b.left + b.width + kPadding) / em,
                 static_cast<float>(b.top + kPadding) / em};
  p.entry.drawn = true;
  UpdateUv(p);
  textureStale_ = true;
  return p.entry;
}

const std::shared_ptr<Texture2D>& GlyphAtlas::GetTexture() {
  if (textureStale_) {
    texture_->SetPixels(width_, height_, pixels_);
    textureStale_ = false;
  }
  return texture_;
}

}  // namespace engine
