/*
 * Loads scalable fonts through FreeType and answers metrics, kerning and bitmaps from them, with
 * metrics kept in em so that one cached value serves any pixel size. Load builds a Font from a
 * file; Default picks the file for a style from a set folder or through fontconfig and keeps one
 * Font per style. Metric queries go through per-font caches filled under mutex_, and a miss takes
 * DefaultsMutex for the FreeType call. The locks nest in that order, so code holding DefaultsMutex
 * must not ask a font for glyphs or kerning.
 */
#include "engine/ui/text/font.h"

#include <fontconfig/fontconfig.h>
#include <ft2build.h>
#include FT_FREETYPE_H

#include <algorithm>
#include <array>
#include <atomic>
#include <cmath>

#include "engine/core/log.h"

namespace engine {

// Deleting a Face does not release the FT_Face inside it, so ~Font calls FT_Done_Face first.
struct Font::Face {
  FT_Face face = nullptr;
  float unitsPerEm = 1000.0f;
};

namespace {

// The initialiser runs once, so a failed start is remembered as null and later loads report it
// without trying again.
FT_Library Library() {
  static FT_Library lib = [] {
    FT_Library l = nullptr;
    if (FT_Init_FreeType(&l) != 0) l = nullptr;
    return l;
  }();
  return lib;
}

// Despite the name, this lock covers FreeType work: Load, LoadGlyph, Rasterize and LoadKerning
// take it. It is not recursive, so none of them may be called with it held.
std::mutex& DefaultsMutex() {
  static std::mutex m;
  return m;
}

std::string& DefaultFolder() {
  static std::string folder;
  return folder;
}

std::array<std::shared_ptr<Font>, 4>& Defaults() {
  static std::array<std::shared_ptr<Font>, 4> fonts;
  return fonts;
}

// Ids start at 1, so the initial id_ of 0 never belongs to a font handed out by Load or Default.
std::uint64_t NextFontId() {
  static std::atomic<std::uint64_t> next{1};
  return next++;
}

constexpr const char* kFamily = "DejaVu Sans";
// Indexed by the FontStyle value, so the order here and in kStyleNames must follow the enum.
constexpr const char* kDefaultFiles[4] = {"DejaVuSans.ttf", "DejaVuSans-Bold.ttf",
                                          "DejaVuSans-Oblique.ttf", "DejaVuSans-BoldOblique.ttf"};
constexpr const char* kStyleNames[4] = {"regular", "bold", "italic", "bold italic"};

// The installed file of the family's face in `style`, through fontconfig; empty when there is
// none (fontconfig's nearest match is another face or another family).
std::string FindSystemFace(FontStyle style) {
  static std::mutex mutex;
  std::lock_guard lock(mutex);
  // One configuration for the process, released with fontconfig's own state at exit.
  struct Config {
    FcConfig* config = FcInitLoadConfigAndFonts();
    ~Config() {
      if (config) FcConfigDestroy(config);
      FcFini();
    }
  };
  static const Config owned;
  FcConfig* const config = owned.config;
  if (!config) return {};
  // FontStyle works as two bits: BoldAndItalic is 3, which sets both.
  const bool bold = (static_cast<int>(style) & 1) != 0;
  const bool italic = (static_cast<int>(style) & 2) != 0;
  FcPattern* pattern = FcPatternCreate();
  if (!pattern) return {};
  FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>(kFamily));
  FcPatternAddInteger(pattern, FC_WEIGHT, bold ? FC_WEIGHT_BOLD : FC_WEIGHT_REGULAR);
  FcPatternAddInteger(pattern, FC_SLANT, italic ? FC_SLANT_OBLIQUE : FC_SLANT_ROMAN);
  FcPatternAddBool(pattern, FC_SCALABLE, FcTrue);
  // FcFontMatch expects a pattern completed by both substitutions, so they have to come first.
  FcConfigSubstitute(config, pattern, FcMatchPattern);
  FcDefaultSubstitute(pattern);
  FcResult result = FcResultNoMatch;
  FcPattern* match = FcFontMatch(config, pattern, &result);
  FcPatternDestroy(pattern);
  std::string file;
  if (match) {
    FcChar8* family = nullptr;
    FcChar8* path = nullptr;
    int weight = 0, slant = 0;
    // The nearest match is accepted only if it really is the face asked for. A bold italic request
    // answered with an upright bold face fails on the slant and gives an empty result. Demibold
    // and heavier count as bold, and any slant other than roman counts as italic.
    const bool found = FcPatternGetString(match, FC_FAMILY, 0, &family) == FcResultMatch &&
                       FcPatternGetString(match, FC_FILE, 0, &path) == FcResultMatch &&
                       FcPatternGetInteger(match, FC_WEIGHT, 0, &weight) == FcResultMatch &&
                       FcPatternGetInteger(match, FC_SLANT, 0, &slant) == FcResultMatch &&
                       std::string(reinterpret_cast<const char*>(family)) == kFamily &&
                       (weight >= FC_WEIGHT_DEMIBOLD) == bold &&
                       (slant != FC_SLANT_ROMAN) == italic;
    // The path belongs to the matched pattern, so it is copied before that pattern is destroyed.
    if (found) file = reinterpret_cast<const char*>(path);
    FcPatternDestroy(match);
  }
  return file;
}

}  // namespace

Font::~Font() {
  if (face_) {
    FT_Done_Face(face_->face);
    delete face_;
  }
}

std::shared_ptr<Font> Font::Load(const std::string& path, std::string& error) {
  FT_Library lib = Library();
  if (!lib) {
    error = "the font library could not start";
    return nullptr;
  }
  FT_Face face = nullptr;
  std::lock_guard lock(DefaultsMutex());  // FreeType's library object is not thread-safe
  if (FT_New_Face(lib, path.c_str(), 0, &face) != 0 || !face) {
    error = "not a readable font: " + path;
    return nullptr;
  }
  // units_per_EM divides every metric below, so zero is refused. No Font owns the face yet, which
  // is why it is released by hand here.
  if (!FT_IS_SCALABLE(face) || face->units_per_EM == 0) {
    FT_Done_Face(face);
    error = "not a scalable font: " + path;
    return nullptr;
  }
  std::shared_ptr<Font> font(new Font());
  font->id_ = NextFontId();
  font->name_ = face->family_name ? face->family_name : path;
  font->path_ = path;
  font->face_ = new Face{face, static_cast<float>(face->units_per_EM)};
  const float em = font->face_->unitsPerEm;
  // Font units become em: with 2048 units per em, an ascender of 1536 is stored as 0.75.
  font->ascender_ = static_cast<float>(face->ascender) / em;
  font->descender_ = static_cast<float>(face->descender) / em;
  font->lineHeight_ = static_cast<float>(face->height) / em;
  font->hasKerning_ = FT_HAS_KERNING(face);
  return font;
}

// Emptying the slots makes the next Default call search again; fonts that callers still hold live
// on through their shared pointers.
void Font::SetDefaultFolder(const std::string& folder) {
  DefaultFolder() = folder;
  Defaults() = {};
}

std::shared_ptr<Font> Font::Default(FontStyle style) {
  // A reference into the static array, so the assignments below fill the cache. It stays valid
  // while the nested call for the regular style fills slot 0.
  auto& slot = Defaults()[static_cast<std::size_t>(style) & 3];
  if (slot) return slot;
  const std::size_t index = static_cast<std::size_t>(style) & 3;
  std::string error;
  std::string file;
  if (!DefaultFolder().empty()) {
    file = DefaultFolder() + "/" + kDefaultFiles[index];
  } else {
    file = FindSystemFace(style);
    if (file.empty()) error = std::string("no ") + kStyleNames[index] + " face of " + kFamily;
  }
  if (!file.empty()) slot = Load(file, error);
  if (!slot && style != FontStyle::Normal) {
    // Said once per style: the slot keeps the regular face from now on.
    Debug::LogWarning("Font: " + error + " (package fonts-dejavu-extra); " + kStyleNames[index] +
                      " texts use the regular face");
    slot = Default(FontStyle::Normal);
  }
  if (!slot) {
    Debug::LogWarning("Default font missing (" + error + "); texts use fixed metrics");
    slot = std::shared_ptr<Font>(new Font());
    slot->id_ = NextFontId();
    slot->name_ = "stand-in";
  }
  return slot;
}

const Font::Glyph& Font::GetGlyph(char32_t c) const {
  if (c < latin_.size()) {
    if (const Glyph* known = latin_[c].load(std::memory_order_acquire)) return *known;
    std::lock_guard lock(mutex_);
    const Glyph* loaded = &LoadGlyph(c);  // the map's nodes stay put
    // The release store pairs with the acquire load above: a thread that sees the pointer also
    // sees the finished glyph.
    latin_[c].store(loaded, std::memory_order_release);
    return *loaded;
  }
  std::lock_guard lock(mutex_);
  return LoadGlyph(c);
}

// A failed FreeType load is cached too, as a zero-sized glyph that is not present, so it is not
// retried.
const Font::Glyph& Font::LoadGlyph(char32_t c) const {
  auto it = glyphs_.find(c);
  if (it != glyphs_.end()) return it->second;
  Glyph g;
  if (!face_) {
    const bool space = c == U' ' || c == U'\t';
    g.advance = 0.55f;
    g.min = {0.05f, 0.0f};
    g.max = space ? g.min : glm::vec2(0.5f, 0.7f);
    g.present = true;
  } else {
    std::lock_guard libLock(DefaultsMutex());
    FT_Face f = face_->face;
    const FT_UInt index = FT_Get_Char_Index(f, static_cast<FT_ULong>(c));
    // Unscaled loading ignores the pixel size that Rasterize leaves set on the same face.
    if (FT_Load_Glyph(f, index, FT_LOAD_NO_SCALE | FT_LOAD_NO_BITMAP) == 0) {
      const float em = face_->unitsPerEm;
      const FT_Glyph_Metrics& m = f->glyph->metrics;
      g.advance = static_cast<float>(m.horiAdvance) / em;
      // The bearing is the top edge, so the bottom is bearing minus height: 1024 - 1536 at 2048
      // units per em gives -0.25, below the baseline.
      g.min = {static_cast<float>(m.horiBearingX) / em,
               static_cast<float>(m.horiBearingY - m.height) / em};
      g.max = {static_cast<float>(m.horiBearingX + m.width) / em,
               static_cast<float>(m.horiBearingY) / em};
      g.present = index != 0;
    }
  }
  return glyphs_.emplace(c, g).first->second;
}

Font::Bitmap Font::Rasterize(char32_t c, int pixelSize) const {
  Bitmap out;
  pixelSize = std::clamp(pixelSize, 1, 512);
  if (!face_) {
    // The stand-in's box, as its metrics place it.
    const Glyph& g = GetGlyph(c);
    if (g.max.x <= g.min.x || g.max.y <= g.min.y) return out;
    // Edges round outwards. At 20 pixels the box from (0.05, 0) to (0.5, 0.7) gets left 1, top 14,
    // width 9 and 14 rows.
    out.left = static_cast<int>(std::floor(g.min.x * pixelSize));
    out.top = static_cast<int>(std::ceil(g.max.y * pixelSize));
    out.width = std::max(1, static_cast<int>(std::ceil(g.max.x * pixelSize)) - out.left);
    out.rows = std::max(1, out.top - static_cast<int>(std::floor(g.min.y * pixelSize)));
    out.coverage.assign(static_cast<std::size_t>(out.width) * out.rows, 255);
    return out;
  }
  std::lock_guard libLock(DefaultsMutex());
  FT_Face f = face_->face;
  if (FT_Set_Pixel_Sizes(f, 0, static_cast<FT_UInt>(pixelSize)) != 0) return out;
  const FT_UInt index = FT_Get_Char_Index(f, static_cast<FT_ULong>(c));
  // Index 0 is the font's missing-glyph shape; it is left blank here, although LoadGlyph keeps its
  // metrics.
  if (index == 0 || FT_Load_Glyph(f, index, FT_LOAD_RENDER | FT_LOAD_NO_HINTING) != 0) return out;
  const FT_Bitmap& b = f->glyph->bitmap;
  if (b.pixel_mode != FT_PIXEL_MODE_GRAY || b.width == 0 || b.rows == 0) return out;
  out.width = static_cast<int>(b.width);
  out.rows = static_cast<int>(b.rows);
  out.left = f->glyph->bitmap_left;
  out.top = f->glyph->bitmap_top;
  out.coverage.resize(static_cast<std::size_t>(out.width) * out.rows);
  // FreeType's rows lie `pitch` bytes apart, which can differ from the width, while `coverage` is
  // tightly packed. The buffer is reused by the face's next glyph load, so the copy happens under
  // the lock.
  for (int y = 0; y < out.rows; ++y)
    std::copy_n(b.buffer + static_cast<std::ptrdiff_t>(y) * b.pitch, out.width,
                out.coverage.begin() + static_cast<std::ptrdiff_t>(y) * out.width);
  return out;
}

float Font::Kerning(char32_t left, char32_t right) const {
  if (!face_ || !hasKerning_) return 0.0f;
  if (left < kKerningRow && right < kKerningRow) {
    if (const KerningRow* row = asciiKerning_[left].load(std::memory_order_acquire))
      return (*row)[right];
    std::lock_guard lock(mutex_);
    // Another thread may have built the row while this one waited. The mutex already orders the
    // two, so a relaxed load is enough.
    if (const KerningRow* row = asciiKerning_[left].load(std::memory_order_relaxed))
      return (*row)[right];
    auto row = std::make_unique<KerningRow>();
    for (std::size_t r = 0; r < kKerningRow; ++r)
      (*row)[r] = LoadKerning(left, static_cast<char32_t>(r));
    const float em = (*row)[right];
    // The pointer is published before the move empties `row`; the array itself stays where it is,
    // owned by kerningRows_.
    asciiKerning_[left].store(row.get(), std::memory_order_release);
    kerningRows_.push_back(std::move(row));
    return em;
  }
  std::lock_guard lock(mutex_);
  // Pairs with at least one character past ASCII land here. Left 0x41 and right 0x416 make the key
  // 0x4100000416, so swapped pairs stay distinct.
  const std::uint64_t key = static_cast<std::uint64_t>(left) << 32 | right;
  if (auto it = kerning_.find(key); it != kerning_.end()) return it->second;
  const float em = LoadKerning(left, right);
  kerning_.emplace(key, em);
  return em;
}

// Needs a non-null face_, which Kerning has checked. A pair FreeType cannot answer counts as 0.
float Font::LoadKerning(char32_t left, char32_t right) const {
  std::lock_guard libLock(DefaultsMutex());
  FT_Face f = face_->face;
  FT_Vector k{0, 0};
  if (FT_Get_Kerning(f, FT_Get_Char_Index(f, left), FT_Get_Char_Index(f, right),
                     FT_KERNING_UNSCALED, &k) == 0)
    return static_cast<float>(k.x) / face_->unitsPerEm;
  return 0.0f;
}

}  // namespace engine
