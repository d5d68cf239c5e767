#include "engine/ui/text/text_generator.h"

#include <unicode/brkiter.h>
#include <unicode/locid.h>
#include <unicode/unistr.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <memory>

#include "engine/core/scratch_buffer.h"
#include "engine/runtime/utf8.h"

namespace engine {

namespace {

// A character of the flattened text (its index there is its place in the list).
struct Char {
  char32_t c;
  float size;
  glm::vec4 color;
  const Font* font;
  const Font::Glyph* glyph;
  std::size_t source;     // in the text as given, markup included
  float advance;          // the glyph's advance at `size`, without kerning
  float kernNext = 0.0f;  // the kerning to the next character at `size` (same font only)
};

Char MakeChar(char32_t c, float size, const glm::vec4& color, const Font* font,
              std::size_t source) {
  const Font::Glyph& glyph = font->GetGlyph(c);
  return {c, size, color, font, &glyph, source, glyph.advance * size};
}

// A line: the characters [begin, end) of the flattened text (a line is always a run of it).
struct Line {
  std::size_t begin = 0, end = 0;
  float width = 0.0f;
  float maxSize = 0.0f;
  std::size_t Count() const { return end - begin; }
};

FontStyle StyleOf(FontStyle base, bool bold, bool italic) {
  const int b = static_cast<int>(base) | (bold ? 1 : 0) | (italic ? 2 : 0);
  return static_cast<FontStyle>(b);
}

float Finite(float v, float fallback) {
  return std::isfinite(v) ? v : fallback;
}

// Each character's kerning to the next, asked of the font once.
void Kern(std::vector<Char>& chars) {
  for (std::size_t i = 0; i + 1 < chars.size(); ++i)
    if (chars[i + 1].font == chars[i].font)
      chars[i].kernNext = chars[i].font->Kerning(chars[i].c, chars[i + 1].c) * chars[i].size;
}

// Into `out` (emptied first).
void Flatten(const std::string& text, const TextSettings& s, float size, std::vector<Char>& out) {
  out.clear();
  out.reserve(text.size());
  if (!s.richText || text.find('<') == std::string::npos) {
    // No markup: one run in the text's own style, decoded as it is read; each character's place
    // in the text is its place among the characters.
    std::shared_ptr<Font> font = s.font ? s.font : Font::Default(s.fontStyle);
    for (std::size_t i = 0; i < text.size();)
      out.push_back(MakeChar(Utf8Next(text, i), size, s.color, font.get(), out.size()));
    Kern(out);
    return;
  }
  for (const TextRun& run : RichText::Parse(text, s.richText)) {
    // A run's own style picks the default font's matching face; a custom font keeps its face.
    const FontStyle style = StyleOf(s.fontStyle, run.bold, run.italic);
    std::shared_ptr<Font> font = s.font ? s.font : Font::Default(style);
    const float runSize = run.size > 0 ? run.size * (size / std::max(1.0f, s.fontSize)) : size;
    std::size_t source = run.sourceStart;
    for (char32_t c : run.text)
      out.push_back(MakeChar(c, runSize, run.color.value_or(s.color), font.get(), source++));
  }
  Kern(out);
}

// The pen's move after `a`, kerned when `next` (the following character, on the same line)
// is given.
float Advance(const Char& a, const Char* next) {
  return next ? a.advance + a.kernNext : a.advance;
}

// Where a line may break before each character, by ICU's line-break rules (after spaces and
// hyphens, between ideographs, never before closing punctuation, ...).
std::vector<bool> BreakOpportunities(const std::vector<Char>& chars) {
  std::vector<bool> before(chars.size(), false);
  icu::UnicodeString text;
  std::vector<std::size_t> charAt;  // UTF-16 offset -> character index
  for (std::size_t i = 0; i < chars.size(); ++i) {
    charAt.resize(static_cast<std::size_t>(text.length()) + 1, i);
    text.append(static_cast<UChar32>(chars[i].c));
  }
  thread_local std::unique_ptr<icu::BreakIterator> iterator = [] {
    UErrorCode status = U_ZERO_ERROR;
    std::unique_ptr<icu::BreakIterator> it(
        icu::BreakIterator::createLineInstance(icu::Locale::getRoot(), status));
    return U_SUCCESS(status) ? std::move(it) : nullptr;
  }();
  if (!iterator) {
    // Without ICU's rules: after white space.
    for (std::size_t i = 1; i < chars.size(); ++i) before[i] = IsWhiteSpace(chars[i - 1].c);
    return before;
  }
  iterator->setText(text);
  for (std::int32_t at = iterator->next(); at != icu::BreakIterator::DONE; at = iterator->next()) {
    const auto offset = static_cast<std::size_t>(at);
    if (offset < charAt.size() && offset < static_cast<std::size_t>(text.length()))
      before[charAt[offset]] = true;
  }
  return before;
}

// Breaks into lines at '\n' and, when `maxWidth` is finite, wraps where ICU's rules allow (a
// word that does not fit alone breaks between characters). Every line takes at least one
// character, so any width ends. Into `lines` (emptied first).
void Break(const std::vector<Char>& chars, float maxWidth, float baseSize,
           std::vector<Line>& lines) {
  lines.clear();
  lines.emplace_back();
  // Asked of ICU only when a line first runs over the width: most labels fit on one line.
  std::vector<bool> breakBefore;
  bool breaksKnown = false;
  auto widthOf = [&](std::size_t begin, std::size_t end) {
    float w = 0;
    for (std::size_t i = begin; i < end; ++i)
      w += Advance(chars[i], i + 1 < end ? &chars[i + 1] : nullptr);
    return w;
  };
  auto finish = [&] { lines.back().width = widthOf(lines.back().begin, lines.back().end); };
  float running = 0;  // the width of the current line so far
  for (std::size_t i = 0; i < chars.size(); ++i) {
    const Char& ch = chars[i];
    if (ch.c == U'\n') {
      finish();
      lines.push_back({i + 1, i + 1});
      running = 0;
      continue;
    }
    Line& line = lines.back();
    if (line.Count() > 0)
      running += Advance(chars[line.end - 1], &ch) - Advance(chars[line.end - 1], nullptr);
    running += Advance(ch, nullptr);
    line.end = i + 1;
    if (running <= maxWidth + 1e-3f || line.Count() == 1 || IsWhiteSpace(ch.c)) continue;
    // Over the width: move what follows the last break opportunity to a new line, or just the
    // last character.
    if (!breaksKnown) {
      breakBefore =
          std::isfinite(maxWidth) ? BreakOpportunities(chars) : std::vector<bool>(chars.size());
      breaksKnown = true;
    }
    std::size_t cut = line.end - 1;
    for (std::size_t k = line.end - 1; k > line.begin; --k)
      if (breakBefore[k]) {
        cut = k;
        break;
      }
    const std::size_t movedEnd = line.end;
    line.end = cut;
    while (line.end > line.begin && IsWhiteSpace(chars[line.end - 1].c)) --line.end;
    finish();
    lines.push_back({cut, movedEnd});
    running = widthOf(cut, movedEnd);
  }
  finish();
  for (Line& l : lines) {
    l.maxSize = baseSize;
    for (std::size_t i = l.begin; i < l.end; ++i) l.maxSize = std::max(l.maxSize, chars[i].size);
  }
}

float LineHeight(const Font& font, float size, float spacing) {
  return font.LineHeight() * size * spacing;
}

}  // namespace

TextLayout TextGenerator::Generate(const std::string& text, const TextSettings& settings) {
  TextLayout out;
  Generate(text, settings, out);
  return out;
}

void TextGenerator::Generate(const std::string& text, const TextSettings& in, TextLayout& out) {
  out.clear();
  TextSettings s = in;
  s.fontSize = std::max(1.0f, Finite(s.fontSize, 14.0f));
  s.lineSpacing = Finite(s.lineSpacing, 1.0f);
  glm::vec2 extents(std::max(0.0f, Finite(s.extents.x, 0.0f)),
                    std::max(0.0f, Finite(s.extents.y, 0.0f)));
  const std::shared_ptr<Font> base = s.font ? s.font : Font::Default(s.fontStyle);
  const bool wrap = s.horizontalOverflow == HorizontalWrapMode::Wrap;
  const float maxWidth = wrap ? extents.x : std::numeric_limits<float>::infinity();

  // The thread's buffers: laying out allocates nothing once they are large enough.
  ScratchLease<std::vector<Char>> chars;
  ScratchLease<std::vector<Line>> lines;
  auto layoutAt = [&](float size) {
    Flatten(text, s, size, *chars);
    Break(*chars, maxWidth, size, *lines);
    float height = 0, width = 0;
    for (const Line& l : *lines) {
      height += LineHeight(*base, l.maxSize, s.lineSpacing);
      width = std::max(width, l.width);
    }
    return std::make_pair(width, height);
  };

  float size = s.fontSize;
  if (s.bestFit) {
    // The largest whole size that fits; the minimum when none does.
    int lo = static_cast<int>(std::max(1.0f, Finite(s.minSize, 1.0f)));
    int hi = std::max(lo, static_cast<int>(Finite(s.maxSize, static_cast<float>(lo))));
    hi = std::min(hi, 1000);
    lo = std::min(lo, hi);
    while (lo < hi) {
      const int mid = (lo + hi + 1) / 2;
      const auto [w, h] = layoutAt(static_cast<float>(mid));
      if (h <= extents.y + 1e-3f && (wrap || w <= extents.x + 1e-3f))
        lo = mid;
      else
        hi = mid - 1;
    }
    size = static_cast<float>(lo);
  }

  auto [width, height] = layoutAt(size);
  out.fontSize = size;
  // Lines that do not fit the height are left out when truncating (the first one included).
  if (s.verticalOverflow == VerticalWrapMode::Truncate) {
    float used = 0;
    std::size_t keep = 0;
    for (const Line& l : *lines) {
      const float h = LineHeight(*base, l.maxSize, s.lineSpacing);
      if (used + h > extents.y + 1e-3f) break;
      used += h;
      ++keep;
    }
    lines->resize(keep);
    height = used;
  }
  out.size = {width, height};
  std::size_t shown = 0;
  for (const Line& l : *lines) shown += l.Count();
  out.glyphs.reserve(shown);
  out.lines.reserve(lines->size());

  const glm::vec2 origin = -s.pivot * extents;  // the rectangle's lower-left corner
  const int h = static_cast<int>(s.alignment) % 3, v = static_cast<int>(s.alignment) / 3;
  float top = origin.y + extents.y;
  if (v == 1) top = origin.y + (extents.y + height) * 0.5f;
  if (v == 2) top = origin.y + height;
  for (const Line& l : *lines) {
    const float lh = LineHeight(*base, l.maxSize, s.lineSpacing);
    float x = origin.x;
    if (h == 1) x = origin.x + (extents.x - l.width) * 0.5f;
    if (h == 2) x = origin.x + extents.x - l.width;
    const float baseline = top - base->Ascender() * l.maxSize * s.lineSpacing;
    std::string lineText;
    lineText.reserve(l.Count());
    for (std::size_t i = l.begin; i < l.end; ++i) {
      const Char& c = (*chars)[i];
      Utf8Append(lineText, c.c);
      const Font::Glyph& g = *c.glyph;
      if (g.max.x > g.min.x && g.max.y > g.min.y)
        out.glyphs.push_back({c.c, glm::vec2(x, baseline) + g.min * c.size,
                              glm::vec2(x, baseline) + g.max * c.size, c.color, c.font, c.size,
                              glm::vec2(x, baseline), c.source});
      x += Advance(c, i + 1 < l.end ? &(*chars)[i + 1] : nullptr);
    }
    out.lines.push_back({std::move(lineText), l.width, top, lh});
    top -= lh;
  }
}

glm::vec2 TextGenerator::PreferredSize(const std::string& text, const TextSettings& settings) {
  TextSettings s = settings;
  s.bestFit = false;
  s.verticalOverflow = VerticalWrapMode::Overflow;
  s.horizontalOverflow = HorizontalWrapMode::Overflow;
  const glm::vec2 unwrapped = Generate(text, s).size;
  // Without wrapping the height is the unwrapped one: one layout serves both.
  if (settings.horizontalOverflow == HorizontalWrapMode::Overflow) return unwrapped;
  s.horizontalOverflow = settings.horizontalOverflow;
  return {unwrapped.x, Generate(text, s).size.y};
}

}  // namespace engine
