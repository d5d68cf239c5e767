// Rich-text markup: <b>, <i>, <size=N> and <color=#RRGGBB[AA]> or <color=name>, each closed by
// its own closing tag, properly nested. A tag that is not well formed, not closed, or closed out
// of order is not markup: it stays in the text as written.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <glm/glm.hpp>

namespace engine {

struct TextRun {
  std::u32string text;
  bool bold = false;
  bool italic = false;
  float size = 0.0f;               // 0: the text's own size
  std::optional<glm::vec4> color;  // none: the text's own colour
  // Where the run's first character stands in the marked-up text, in characters (code points);
  // a run's characters are consecutive there, so markup between two runs of one style splits
  // them (a link's boxes are found by these positions).
  std::size_t sourceStart = 0;
};

class RichText {
 public:
  // The runs of `text` (UTF-8); without `richText` one run of the whole text.
  static std::vector<TextRun> Parse(std::string_view text, bool richText);
  // The characters that are shown, without the markup.
  static std::string Plain(std::string_view text, bool richText);
  // "#RRGGBB", "#RRGGBBAA" or a colour name ("red", "white", ...).
  static std::optional<glm::vec4> ParseColor(std::string_view value);
};

}  // namespace engine
