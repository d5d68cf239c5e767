/*
 * Builds labelled number fields, buttons, selection grids and separator bars on ImGui, and parses
 * the text typed into the fields. The controls keep no state of their own: the caller passes the
 * current value or selection on each pass and stores what comes back. Styled applies a style's
 * font scale and width around one control, and both kinds of number field share one template that
 * differs only in its parser. The controls must be drawn inside an open ImGui window.
 */
#include "devtools/console/gui_utility.h"

#include <imgui.h>
#include <imgui_stdlib.h>

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cstdlib>
#include <string>

namespace Quarn {

namespace {

constexpr ImU32 kSeparatorGrey = IM_COL32(128, 128, 128, 255);

// Returns a view into the caller's text, empty when that is all blanks. The casts matter because
// std::isspace is undefined for negative char values.
std::string_view Trim(std::string_view text) {
  while (!text.empty() && std::isspace(static_cast<unsigned char>(text.front())))
    text.remove_prefix(1);
  while (!text.empty() && std::isspace(static_cast<unsigned char>(text.back())))
    text.remove_suffix(1);
  return text;
}

bool EqualIgnoringCase(std::string_view a, std::string_view b) {
  // The size test comes first because std::equal is given no end for b and would otherwise read
  // past it.
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
           return std::tolower(static_cast<unsigned char>(x)) ==
                  std::tolower(static_cast<unsigned char>(y));
         });
}

// Font scale and width of a style, for the next item.
struct Styled {
  explicit Styled(const GUIStyle& style) {
    if (style.fontSize > 0) {
      // A style size of 24 over a current font of 16 gives a scale of 1.5.
      scale_ = ImGui::GetFontSize() > 0 ? style.fontSize / ImGui::GetFontSize() : 1.0f;
      ImGui::SetWindowFontScale(scale_);
    }
    // Stretching wins over a fixed width; -1 makes the item reach the right edge.
    if (style.stretchWidth)
      ImGui::SetNextItemWidth(-1.0f);
    else if (style.fixedWidth > 0)
      ImGui::SetNextItemWidth(style.fixedWidth);
  }
  ~Styled() {
    // Zero marks a style that set no scale. The reset goes to 1, not to an earlier scale, so these
    // objects are used one after another and not nested.
    if (scale_ != 0) ImGui::SetWindowFontScale(1.0f);
  }
  Styled(const Styled&) = delete;
  Styled& operator=(const Styled&) = delete;
  float scale_ = 0;
};

void Label(const std::string& text, const GUIStyle& style) {
  Styled styled(style);
  const ImVec2 start = ImGui::GetCursorPos();
  ImGui::AlignTextToFramePadding();
  ImGui::TextUnformatted(text.c_str());
  if (style.fixedWidth > 0) {
    // The offset counts from where the label began, not from where its text ended, so fields line
    // up in a column: a start of 8 and a width of 150 put the next item at 158.
    ImGui::SameLine(start.x + style.fixedWidth);
  } else {
    ImGui::SameLine();
  }
}

template <class T, class Parse>
T Field(const std::string& label, T value, const GUIStyle& labelStyle,
        const GUIStyle& textFieldStyle, Parse parse) {
  // The label scopes the hidden "##field" ID, so several fields can share a window as long as
  // their labels differ.
  ImGui::PushID(label.c_str());
  Label(label, labelStyle);
  std::string text = std::to_string(value);
  if constexpr (std::is_floating_point_v<T>) {
    // The shortest text that reads back as the value.
    char buffer[32];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    // std::to_chars writes no terminating zero, so the end comes from its result. A float of 0.1
    // shows as "0.1", where std::to_string would give "0.100000".
    text.assign(buffer, result.ptr);
  }
  T out = value;
  {
    Styled styled(textFieldStyle);
    // Text is parsed only when edited; otherwise the value returns unchanged, without a round trip
    // through text.
    if (ImGui::InputText("##field", &text)) out = parse(text);
  }
  ImGui::PopID();
  return out;
}

}  // namespace

void GUIUtility::DrawSeparator(bool vertical, float size) {
  const ImVec2 avail = ImGui::GetContentRegionAvail();
  const ImVec2 box =
      vertical ? ImVec2(size, std::max(avail.y, 1.0f)) : ImVec2(std::max(avail.x, 1.0f), size);
  // The position is taken before Dummy, which reserves the space in the layout and moves the
  // cursor on.
  const ImVec2 at = ImGui::GetCursorScreenPos();
  ImGui::Dummy(box);
  ImGui::GetWindowDrawList()->AddRectFilled(at, ImVec2(at.x + box.x, at.y + box.y), kSeparatorGrey);
}

int GUIUtility::SelectedIndex(const std::vector<std::string>& texts, std::string_view selection) {
  if (texts.empty()) return -1;
  if (selection.empty()) return 0;
  for (std::size_t i = 0; i < texts.size(); ++i)
    if (EqualIgnoringCase(texts[i], selection)) return static_cast<int>(i);
  return 0;
}

std::optional<std::string> GUIUtility::DrawList(const std::vector<std::string>& texts,
                                                std::string_view selection) {
  const int selected = SelectedIndex(texts, selection);
  if (selected < 0) return std::nullopt;
  // Starting from the selected index, which is valid once the empty list has returned, keeps the
  // final lookup in range without a click.
  int chosen = selected;
  constexpr int kPerRow = 5;
  const float width =
      (ImGui::GetContentRegionAvail().x - ImGui::GetStyle().ItemSpacing.x * (kPerRow - 1)) /
      kPerRow;
  for (std::size_t i = 0; i < texts.size(); ++i) {
    if (i % kPerRow != 0) ImGui::SameLine();
    ImGui::PushID(static_cast<int>(i));
    if (ImGui::Selectable(texts[i].c_str(), static_cast<int>(i) == selected, 0,
                          ImVec2(std::max(width, 1.0f), 0)))
      chosen = static_cast<int>(i);
    ImGui::PopID();
  }
  return texts[static_cast<std::size_t>(chosen)];
}

int GUIUtility::ParseInt(std::string_view text) {
  text = Trim(text);
  // std::from_chars accepts a minus sign but no plus, so a leading plus is dropped first.
  if (!text.empty() && text.front() == '+') text.remove_prefix(1);
  int value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  // The number must use up the whole text: "12a" gives 0, and so does "3000000000", which does not
  // fit a 32-bit int.
  return error == std::errc() && end == text.data() + text.size() && !text.empty() ? value : 0;
}

float GUIUtility::ParseFloat(std::string_view text) {
  text = Trim(text);
  if (!text.empty() && text.front() == '+') text.remove_prefix(1);
  float value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  // Follows the same rule as ParseInt, but exponents count as part of the number: "1e3" gives
  // 1000.
  return error == std::errc() && end == text.data() + text.size() && !text.empty() ? value : 0;
}

int GUIUtility::IntField(const std::string& label, int value) {
  return IntField(label, value, {}, {});
}

int GUIUtility::IntField(const std::string& label, int value, const GUIStyle& labelStyle,
                         const GUIStyle& textFieldStyle) {
  return Field(label, value, labelStyle, textFieldStyle, ParseInt);
}

float GUIUtility::FloatField(const std::string& label, float value) {
  return FloatField(label, value, {}, {});
}

float GUIUtility::FloatField(const std::string& label, float value, const GUIStyle& labelStyle,
                             const GUIStyle& textFieldStyle) {
  return Field(label, value, labelStyle, textFieldStyle, ParseFloat);
}

bool GUIUtility::Button(const std::string& text, const GUIStyle& style) {
  Styled styled(style);
  // ImGui's Button ignores the next-item width that Styled sets, so the width is passed again
  // here; 0 sizes it to its text.
  const float width = style.stretchWidth ? -1.0f : style.fixedWidth;
  return ImGui::Button(text.c_str(), ImVec2(width, style.fixedHeight));
}

// Goes on ImGui's style stack, so each call needs one PopContentColor, in reverse order when
// nested.
void GUIUtility::PushContentColor(const glm::vec4& color) {
  ImGui::PushStyleColor(ImGuiCol_Text, ImVec4(color.r, color.g, color.b, color.a));
}

void GUIUtility::PopContentColor() {
  ImGui::PopStyleColor();
}

}  // namespace Quarn
