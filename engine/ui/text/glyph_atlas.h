// The glyphs texts are drawn with: each (font, character, pixel size) rasterised once by
// FreeType into one shared RGBA texture (white, coverage in alpha), packed in shelves. Sizes
// snap up to a few steps so that a text scaled a little reuses its glyphs (drawn slightly
// smaller). When the texture is full it doubles (up to 4096 x 4096), keeping the glyphs where
// they are; texture coordinates are then stale, so users compare `Generation()`. A glyph that
// no longer fits is drawn blank, with one warning.
#pragma once

#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

#include <glm/glm.hpp>

#include "engine/render/texture.h"
#include "engine/ui/text/font.h"

namespace engine {

class GlyphAtlas {
 public:
  struct Entry {
    glm::vec2 uvMin{0.0f}, uvMax{0.0f};
    // The quad relative to the pen on the baseline, in em (the bitmap with its padding).
    glm::vec2 min{0.0f}, max{0.0f};
    bool drawn = false;  // false: nothing to draw (a blank, a missing glyph, a full atlas)
  };

  static constexpr int kStartSide = 512;
  static constexpr int kMaxSide = 4096;

  GlyphAtlas();
  // The atlas all texts share.
  static GlyphAtlas& Shared();

  // The glyph of `c` in `font` for drawing at `pixelSize` pixels per em.
  const Entry& Get(const Font& font, char32_t c, float pixelSize);
  // The texture, with every glyph asked for so far.
  const std::shared_ptr<Texture2D>& GetTexture();
  // Moves on whenever texture coordinates handed out before are no longer valid.
  std::uint64_t Generation() const { return generation_; }
  int Width() const { return width_; }
  int Height() const { return height_; }
  std::size_t GlyphCount() const { return entries_.size(); }
  // Forgets every glyph (tests).
  void Clear();

  // The pixel size a glyph of `pixelSize` is rasterised at.
  static int SnapSize(float pixelSize);

 private:
  struct Key {
    std::uint64_t font;
    char32_t c;
    int size;
    bool operator==(const Key&) const = default;
  };
  struct KeyHash {
    std::size_t operator()(const Key& k) const;
  };
  struct Placed {
    Entry entry;
    int x = 0, y = 0, w = 0, h = 0;  // pixels from the top-left corner
  };
  bool Place(int w, int h, int& x, int& y);
  void Grow();
  void UpdateUv(Placed& p) const;

  int width_ = kStartSide, height_ = kStartSide;
  std::vector<std::uint8_t> pixels_;  // RGBA, rows from the top
  int shelfX_ = 0, shelfY_ = 0, shelfHeight_ = 0;
  std::unordered_map<Key, Placed, KeyHash> entries_;
  // A direct-mapped front of the map for the glyphs asked again and again (the map's nodes
  // stay put; emptied with the map).
  struct Recent {
    Key key{0, 0, 0};
    const Entry* entry = nullptr;
  };
  static constexpr std::size_t kRecent = 1024;
  std::vector<Recent> recent_ = std::vector<Recent>(kRecent);
  std::shared_ptr<Texture2D> texture_;
  bool textureStale_ = true;
  bool warnedFull_ = false;
  std::uint64_t generation_ = 1;
};

}  // namespace engine
