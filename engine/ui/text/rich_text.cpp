/*
 * Turns text with b, i, size and color tags into runs of uniform style. Tokenise splits the
 * decoded text into literals and well-formed tags and marks those that pair up; Parse then walks
 * the tokens with a stack of styles. Tags left unpaired are shown as ordinary characters. Source
 * positions count decoded characters, not bytes.
 */
#include "engine/ui/text/rich_text.h"

#include <charconv>
#include <cmath>

#include "engine/runtime/utf8.h"

namespace engine {

std::optional<glm::vec4> RichText::ParseColor(std::string_view v) {
  // The length test keeps a lone quote, which is both first and last character, from being
  // stripped.
  if (!v.empty() && v.front() == '"' && v.back() == '"' && v.size() >= 2)
    v = v.substr(1, v.size() - 2);
  if (!v.empty() && v[0] == '#' && (v.size() == 7 || v.size() == 9)) {
    glm::vec4 c(1.0f);
    // Each step reads two hex digits: #ff8000 gives 1, about 0.502 and 0. With six digits the loop
    // ends after blue and alpha stays 1.
    for (std::size_t k = 0; k * 2 + 1 < v.size(); ++k) {
      unsigned value = 0;
      const char* first = v.data() + 1 + k * 2;
      const auto [ptr, ec] = std::from_chars(first, first + 2, value, 16);
      // from_chars stops quietly at a bad digit, so "1g" would pass as 1 without the pointer
      // check.
      if (ec != std::errc() || ptr != first + 2) return std::nullopt;
      c[static_cast<int>(k)] = static_cast<float>(value) / 255.0f;
    }
    return c;
  }
  struct Named {
    std::string_view name;
    glm::vec4 color;
  };
  static constexpr Named kNames[] = {
      {"black", {0, 0, 0, 1}},      {"white", {1, 1, 1, 1}},   {"red", {1, 0, 0, 1}},
      {"green", {0, 0.5f, 0, 1}},   {"blue", {0, 0, 1, 1}},    {"yellow", {1, 1, 0, 1}},
      {"cyan", {0, 1, 1, 1}},       {"magenta", {1, 0, 1, 1}}, {"grey", {0.5f, 0.5f, 0.5f, 1}},
      {"orange", {1, 0.65f, 0, 1}}, {"lime", {0, 1, 0, 1}},    {"purple", {0.5f, 0, 0.5f, 1}},
  };
  // Names match exactly, so "Red" is not found.
  for (const Named& n : kNames)
    if (n.name == v) return n.color;
  return std::nullopt;
}

namespace {

enum class Kind { B, I, Size, Color };

struct Token {
  bool isTag = false;
  bool closing = false;
  Kind kind = Kind::B;
  std::u32string text;     // the literal characters (also of a tag, shown when it is no markup)
  std::size_t source = 0;  // where `text` starts in the marked-up text
  float size = 0.0f;
  glm::vec4 color{1.0f};
  // Set by Tokenise's second pass; Parse treats a tag without it as literal text.
  bool paired = false;
};

// A tag at `i` (which holds '<'); the index past it, or 0 when it is no known well-formed tag.
std::size_t ReadTag(const std::u32string& s, std::size_t i, Token& t) {
  // On failure `t` may be partly filled, so the caller has to discard it when 0 is returned.
  const std::size_t end = s.find(U'>', i);
  if (end == std::u32string::npos) return 0;
  const std::string body = Utf8Encode(std::u32string_view(s).substr(i + 1, end - i - 1));
  t.isTag = true;
  t.text = s.substr(i, end - i + 1);
  std::string_view b = body;
  t.closing = !b.empty() && b[0] == '/';
  if (t.closing) b.remove_prefix(1);
  if (b == "b") {
    t.kind = Kind::B;
  } else if (b == "i") {
    t.kind = Kind::I;
  } else if (b == "size" && t.closing) {
    t.kind = Kind::Size;
  } else if (b == "color" && t.closing) {
    t.kind = Kind::Color;
  } else if (!t.closing && b.substr(0, 5) == "size=") {
    t.kind = Kind::Size;
    const std::string_view v = b.substr(5);
    float size = 0.0f;
    const auto [ptr, ec] = std::from_chars(v.data(), v.data() + v.size(), size);
    // The whole value must be a number, so "12px" is refused. from_chars also accepts "inf" and
    // "nan", hence the finite test; a NaN would slip past the comparison with 0.
    if (ec != std::errc() || ptr != v.data() + v.size() || !std::isfinite(size) || size <= 0)
      return 0;
    t.size = size;
  } else if (!t.closing && b.substr(0, 6) == "color=") {
    t.kind = Kind::Color;
    const auto c = RichText::ParseColor(b.substr(6));
    if (!c) return 0;
    t.color = *c;
  } else {
    return 0;
  }
  return end + 1;
}

std::vector<Token> Tokenise(const std::u32string& s) {
  std::vector<Token> tokens;
  std::size_t at = 0;
  // Neighbouring characters join one token, whose source is the position of its first character.
  auto literal = [&](char32_t c) {
    if (tokens.empty() || tokens.back().isTag) {
      tokens.push_back(Token{});
      tokens.back().source = at;
    }
    tokens.back().text.push_back(c);
  };
  for (std::size_t i = 0; i < s.size();) {
    Token tag;
    tag.source = i;
    at = i;
    if (s[i] == U'<') {
      if (const std::size_t next = ReadTag(s, i, tag)) {
        tokens.push_back(std::move(tag));
        i = next;
        continue;
      }
    }
    // Only the '<' itself is consumed when no tag is read. In "1 < 2 <b>x</b>" the first '<'
    // reaches to the '>' of <b> and fails, yet <b> is still found later.
    literal(s[i++]);
  }
  // Pair the tags: a closing tag matches the innermost open tag of its kind only when that
  // is the innermost open tag of all.
  std::vector<std::size_t> open;
  // An unclosed inner tag blocks the outer one: in "<b><i>x</b>" the closing tag meets the open
  // <i>, so all three tags stay literal.
  for (std::size_t k = 0; k < tokens.size(); ++k) {
    Token& t = tokens[k];
    if (!t.isTag) continue;
    if (!t.closing) {
      open.push_back(k);
    } else if (!open.empty() && tokens[open.back()].kind == t.kind) {
      tokens[open.back()].paired = true;
      t.paired = true;
      open.pop_back();
    }
  }
  return tokens;
}

}  // namespace

std::vector<TextRun> RichText::Parse(std::string_view text, bool richText) {
  const std::u32string s = Utf8Decode(text);
  if (!richText) return {TextRun{s}};
  std::vector<TextRun> runs;
  std::vector<TextRun> stack{TextRun{}};  // the style in force
  auto append = [&](const std::u32string& chars, std::size_t source) {
    const TextRun& style = stack.back();
    // A gap in the source also starts a new run, even in the same style. In "a<b></b>c" the second
    // run starts at 8, so a character's source position is always its run's start plus its offset.
    if (runs.empty() || runs.back().bold != style.bold || runs.back().italic != style.italic ||
        runs.back().size != style.size || runs.back().color != style.color ||
        (!runs.back().text.empty() &&
         runs.back().sourceStart + runs.back().text.size() != source)) {
      TextRun r = style;
      r.text.clear();
      r.sourceStart = source;
      runs.push_back(r);
    }
    if (runs.back().text.empty()) runs.back().sourceStart = source;
    runs.back().text += chars;
  };
  for (const Token& t : Tokenise(s)) {
    if (!t.isTag || !t.paired) {
      append(t.text, t.source);
      continue;
    }
    if (t.closing) {
      // Paired tags nest properly, so popping restores the style around the tag; the default style
      // at the bottom stays.
      if (stack.size() > 1) stack.pop_back();
      continue;
    }
    // Copies the enclosing style and changes one attribute, so nested tags add up.
    TextRun style = stack.back();
    if (t.kind == Kind::B) style.bold = true;
    if (t.kind == Kind::I) style.italic = true;
    if (t.kind == Kind::Size) style.size = t.size;
    if (t.kind == Kind::Color) style.color = t.color;
    stack.push_back(style);
  }
  // Empty text, or nothing but paired tags, still yields one empty run.
  if (runs.empty()) runs.push_back(TextRun{});
  return runs;
}

// Goes through Parse, so unpaired tags stay in the result just as they are displayed.
std::string RichText::Plain(std::string_view text, bool richText) {
  std::u32string out;
  for (const TextRun& r : Parse(text, richText)) out += r.text;
  return Utf8Encode(out);
}

}  // namespace engine
