// The framework's small immediate-mode drawing utilities (on ImGui), and the styles the pages
// give them.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <glm/glm.hpp>

namespace Quarn {

// What a page asks of a control's look: a fixed size (0: as laid out), whether it stretches over
// the row's width, and its font size in points (0: the skin's).
struct GUIStyle {
  float fixedWidth = 0;
  float fixedHeight = 0;
  bool stretchWidth = false;
  float fontSize = 0;
};

class GUIUtility {
 public:
  GUIUtility() = delete;

  // A grey bar along the line: horizontal (`size` high, the row's width) or vertical (`size`
  // wide, the area's height).
  static void DrawSeparator(bool vertical, float size);
  // A selection grid of `texts`, 5 per row; the selected entry is the first equal to `selection`
  // ignoring case (the first when none is, or when `selection` is empty). Returns the entry
  // chosen (the selected one when none is clicked); nothing for an empty list.
  static std::optional<std::string> DrawList(const std::vector<std::string>& texts,
                                             std::string_view selection);
  // A label and a text field holding the value; returns the number in the field, 0 when its
  // text is not one.
  static int IntField(const std::string& label, int value);
  static int IntField(const std::string& label, int value, const GUIStyle& labelStyle,
                      const GUIStyle& textFieldStyle);
  static float FloatField(const std::string& label, float value);
  static float FloatField(const std::string& label, float value, const GUIStyle& labelStyle,
                          const GUIStyle& textFieldStyle);
  // A button in `style`; true when clicked.
  static bool Button(const std::string& text, const GUIStyle& style = {});

  // The field's text as a number: whole decimal text (blanks around allowed), else 0.
  static int ParseInt(std::string_view text);
  static float ParseFloat(std::string_view text);
  // The index DrawList selects (-1 for an empty list).
  static int SelectedIndex(const std::vector<std::string>& texts, std::string_view selection);

  // Tints the text of what is drawn next (red, green, blue, alpha); Pop restores.
  static void PushContentColor(const glm::vec4& color);
  static void PopContentColor();
};

}  // namespace Quarn
