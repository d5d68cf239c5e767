// Lays a text out in a rectangle: rich-text runs, word wrapping (a word wider than the line
// breaks between characters), line spacing, alignment, truncation of lines that do not fit and
// best fit (the largest size between a minimum and a maximum at which the text fits). Sizes are
// in canvas units; glyph bounds come from the font's metrics.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "engine/core/type_registry.h"

#include "engine/ui/text/font.h"
#include "engine/ui/text/rich_text.h"

namespace engine {

enum class TextAnchor {
  UpperLeft = 0,
  UpperCenter,
  UpperRight,
  MiddleLeft,
  MiddleCenter,
  MiddleRight,
  LowerLeft,
  LowerCenter,
  LowerRight
};
enum class HorizontalWrapMode { Wrap = 0, Overflow = 1 };
enum class VerticalWrapMode { Truncate = 0, Overflow = 1 };

struct TextSettings {
  std::shared_ptr<Font> font;  // null: the default font
  float fontSize = 14.0f;
  FontStyle fontStyle = FontStyle::Normal;
  float lineSpacing = 1.0f;
  bool richText = true;
  TextAnchor alignment = TextAnchor::UpperLeft;
  HorizontalWrapMode horizontalOverflow = HorizontalWrapMode::Wrap;
  VerticalWrapMode verticalOverflow = VerticalWrapMode::Truncate;
  bool bestFit = false;
  float minSize = 10.0f, maxSize = 40.0f;
  glm::vec4 color{1.0f};
  glm::vec2 extents{0.0f};  // the rectangle's size
  glm::vec2 pivot{0.5f};    // where the rectangle's origin is, as a fraction of it
};

struct TextGlyph {
  char32_t character = 0;
  glm::vec2 min{0.0f}, max{0.0f};  // quad in the rectangle's local space
  glm::vec4 color{1.0f};
  const Font* font = nullptr;  // the face drawn (alive while the settings' font is)
  float size = 0.0f;           // its size in canvas units
  glm::vec2 pen{0.0f};         // the pen on the baseline, in the rectangle's local space
  // The character's position in the text as given, markup included, in characters.
  std::size_t sourceIndex = 0;
};

struct TextLine {
  std::string text;  // UTF-8, without markup
  float width = 0.0f;
  float top = 0.0f;  // local y of the line's top
  float height = 0.0f;
};

struct TextLayout {
  std::vector<TextLine> lines;  // the lines shown (truncated ones left out)
  std::vector<TextGlyph> glyphs;
  float fontSize = 0.0f;  // the size used (best fit may choose another)
  glm::vec2 size{0.0f};   // width of the widest line, height of all lines

  // Empty again, the lists keeping their storage.
  void clear() {
    lines.clear();
    glyphs.clear();
    fontSize = 0.0f;
    size = glm::vec2(0.0f);
  }
};

class TextGenerator {
 public:
  static TextLayout Generate(const std::string& text, const TextSettings& settings);
  // The same into `out` (emptied first), reusing its storage.
  static void Generate(const std::string& text, const TextSettings& settings, TextLayout& out);
  // The size the text takes without wrapping (x) and when wrapped at `settings.extents.x` (y).
  static glm::vec2 PreferredSize(const std::string& text, const TextSettings& settings);
};

}  // namespace engine

ORLIN_ENUM(engine::FontStyle, "Engine.FontStyle")
ORLIN_ENUM(engine::TextAnchor, "Engine.TextAnchor")
ORLIN_ENUM(engine::HorizontalWrapMode, "Engine.HorizontalWrapMode")
ORLIN_ENUM(engine::VerticalWrapMode, "Engine.VerticalWrapMode")
