/*
 * Escapes and unescapes text in one pass each over the same control table. The two undo each other
 * when `special` holds the backslash and none of t, n, r, f: without the backslash, a literal
 * backslash and t pass through unchanged and come back as a tab.
 */
#include "engine/runtime/text_escape.h"

#include <array>
#include <utility>

namespace engine {

namespace {

// Control characters and the letter that stands for each after a backslash.
constexpr std::array<std::pair<char, char>, 4> kControls{
    {{'\t', 't'}, {'\n', 'n'}, {'\r', 'r'}, {'\f', 'f'}}};

// NUL means "no such control", so callers can use the result as a condition.
char LetterOf(char control) {
  for (const auto& [character, letter] : kControls)
    if (character == control) return letter;
  return '\0';
}

char ControlOf(char letter) {
  for (const auto& [character, l] : kControls)
    if (l == letter) return character;
  return '\0';
}

// NUL is never special, even when `special` contains it.
bool IsSpecial(char c, std::string_view special) {
  return c != '\0' && special.find(c) != std::string_view::npos;
}

}  // namespace

std::string EscapeCharacters(std::string_view text, std::string_view special) {
  std::string out;
  out.reserve(text.size());
  for (const char c : text) {
    if (const char letter = LetterOf(c)) {
      out += '\\';
      out += letter;
      continue;
    }
    if (IsSpecial(c, special)) out += '\\';
    out += c;
  }
  return out;
}

std::string UnescapeCharacters(std::string_view text, std::string_view special) {
  std::string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    // A backslash at the very end has nothing to escape and is kept.
    if (c != '\\' || i + 1 == text.size()) {
      out += c;
      continue;
    }
    const char next = text[++i];
    if (const char control = ControlOf(next)) {
      out += control;
      continue;
    }
    if (!IsSpecial(next, special)) out += c;  // not a sequence EscapeCharacters writes: kept
    out += next;
  }
  return out;
}

}  // namespace engine
