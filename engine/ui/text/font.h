// A TTF font read with FreeType: glyph advances, bounds and kerning in font units, scaled to a
// pixel size on request. The default font is DejaVu Sans (regular, bold, oblique, bold
// oblique); where its files are missing, a built-in stand-in with fixed metrics keeps texts
// measurable (with one warning).
#pragma once

#include <array>
#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <unordered_map>
#include <vector>

#include <glm/glm.hpp>

namespace engine {

enum class FontStyle { Normal = 0, Bold = 1, Italic = 2, BoldAndItalic = 3 };

class Font {
 public:
  struct Glyph {
    float advance = 0.0f;  // pen advance, in em
    glm::vec2 min{0.0f};   // bounds relative to the pen on the baseline, in em
    glm::vec2 max{0.0f};
    bool present = false;  // the font has the character
  };

  // A glyph's coverage at a pixel size: `width` x `rows` bytes, rows from the top; `left` and
  // `top` place it from the pen on the baseline, in pixels (top above the baseline).
  struct Bitmap {
    int width = 0, rows = 0;
    int left = 0, top = 0;
    std::vector<std::uint8_t> coverage;
  };

  ~Font();
  Font(const Font&) = delete;
  Font& operator=(const Font&) = delete;

  // Null with `error` set when the file cannot be read as a font.
  static std::shared_ptr<Font> Load(const std::string& path, std::string& error);
  // DejaVu Sans in the style (or the stand-in).
  static std::shared_ptr<Font> Default(FontStyle style = FontStyle::Normal);
  // Where the default font's files are looked for (tests point it elsewhere); empty restores
  // the system's fonts, found through fontconfig. A style without its face uses the regular
  // face, with one warning.
  static void SetDefaultFolder(const std::string& folder);

  const std::string& Name() const { return name_; }
  // The file the font was read from; empty for the stand-in.
  const std::string& Path() const { return path_; }
  bool IsStandIn() const { return face_ == nullptr; }
  // Glyph metrics and kerning are asked of FreeType once per character and per pair, then
  // answered from the font's caches.
  const Glyph& GetGlyph(char32_t c) const;
  float Kerning(char32_t left, char32_t right) const;  // in em
  float Ascender() const { return ascender_; }         // in em, above the baseline
  float Descender() const { return descender_; }       // in em, negative below it
  float LineHeight() const { return lineHeight_; }     // in em
  // The glyph of `c` drawn at `pixelSize` pixels per em (unhinted, so it matches the layout's
  // unscaled metrics). The stand-in draws its boxes. Empty for blanks and missing glyphs.
  Bitmap Rasterize(char32_t c, int pixelSize) const;
  // Tells fonts apart for caches (an address may be reused by a later font).
  std::uint64_t Id() const { return id_; }

 private:
  Font() = default;
  struct Face;
  std::string name_;
  std::string path_;
  std::uint64_t id_ = 0;
  Face* face_ = nullptr;
  float ascender_ = 0.8f, descender_ = -0.2f, lineHeight_ = 1.15f;
  const Glyph& LoadGlyph(char32_t c) const;  // with mutex_ held
  bool hasKerning_ = false;
  mutable std::mutex mutex_;
  mutable std::unordered_map<char32_t, Glyph> glyphs_;
  // The glyphs of the first 256 code points, straight by index (texts are mostly Latin), and the
  // kerning of ASCII pairs by a row per left character: once set, read without the mutex.
  static constexpr std::size_t kKerningRow = 128;
  using KerningRow = std::array<float, kKerningRow>;
  mutable std::array<std::atomic<const Glyph*>, 256> latin_{};
  mutable std::array<std::atomic<const KerningRow*>, kKerningRow> asciiKerning_{};
  mutable std::vector<std::unique_ptr<KerningRow>> kerningRows_;
  mutable std::unordered_map<std::uint64_t, float> kerning_;  // (left << 32 | right) -> em
  float LoadKerning(char32_t left, char32_t right) const;     // with mutex_ held
};

}  // namespace engine
