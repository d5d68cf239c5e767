/*
 * Turns raw text with links into drawn text with colour markup, and maps clicks back to link
 * targets. SetText stores the raw text and ResetHyperlinks drops the old link entries; the next
 * mesh build runs GetOutputText, which creates them anew with their vertex ranges, and then
 * BuildBoxes turns the ranges into boxes. ClickAt tests those boxes, so a link can be hit only
 * after a mesh build. A click sets a flag that later GetOutputText passes read to choose the
 * colour.
 */
#include "ui_framework/text/hyperlink_text.h"

#include <cmath>
#include <cstdio>

#include "engine/core/application.h"
#include "engine/core/log.h"
#include "engine/runtime/regex.h"
#include "engine/runtime/utf8.h"
#include "engine/ui/events/base_raycaster.h"
#include "engine/ui/rect_transform_utility.h"

namespace Quarn {

namespace {

// "<color=#" + RRGGBBAA + ">"
constexpr int kColorTagLength = 17;

// Counts the bytes that are not UTF-8 continuation bytes (10xxxxxx), so the two bytes of "é" count
// as one. Link ranges are in characters, while regex positions are used as byte offsets.
int CodePoints(std::string_view text) {
  int n = 0;
  for (unsigned char c : text) n += (c & 0xC0) != 0x80;
  return n;
}

// Clamping keeps each channel at two digits, so the result is always eight characters, as
// kColorTagLength needs: the default link colour 6, 69, 173 with full alpha gives "0645ADFF".
std::string Hex(const engine::Color& c) {
  auto byte = [](float v) {
    return static_cast<unsigned>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f));
  };
  char out[9];
  std::snprintf(out, sizeof out, "%02X%02X%02X%02X", byte(c.r), byte(c.g), byte(c.b), byte(c.a));
  return out;
}

const char* OpenStyle(engine::FontStyle s) {
  switch (s) {
    case engine::FontStyle::Bold:
      return "<b>";
    case engine::FontStyle::Italic:
      return "<i>";
    case engine::FontStyle::BoldAndItalic:
      return "<i><b>";
    default:
      return "";
  }
}

// Closes in the reverse order of OpenStyle so that the tags nest.
const char* CloseStyle(engine::FontStyle s) {
  switch (s) {
    case engine::FontStyle::Bold:
      return "</b>";
    case engine::FontStyle::Italic:
      return "</i>";
    case engine::FontStyle::BoldAndItalic:
      return "</b></i>";
    default:
      return "";
  }
}

}  // namespace

// The lazy second group stops at the nearest closing tag, which keeps two links in one text apart;
// Singleline lets a link text contain line breaks. The target itself ends at whitespace or ">".
const engine::Regex& HyperLinkText::HyperlinkRegex() {
  static const engine::Regex regex("<a href=([^>\\n\\s]+)>(.*?)(</a>)",
                                   engine::RegexOptions::Singleline);
  return regex;
}

// Setting the same raw text again keeps the link entries and their clicked state.
void HyperLinkText::SetText(std::string raw) {
  internalText = std::move(raw);
  if (internalText != previousText) ResetHyperlinks();
}

void HyperLinkText::OnEnable() {
  AdvancedText::OnEnable();
  if (internalText != previousText) ResetHyperlinks();
}

std::string HyperLinkText::GetOutputText() {
  textBuilder.clear();
  if (internalText.empty()) return "";
  std::size_t last = 0;
  std::size_t k = 0;
  for (const engine::RegexMatch& m : HyperlinkRegex().Matches(internalText)) {
    textBuilder.append(internalText, last, m.Index - last);
    textBuilder += OpenStyle(hyperlinkStyle);
    const std::string& linkText = m.Group(2).Value;
    const int b = CodePoints(textBuilder), n = CodePoints(linkText);
    // The link text starts after everything built so far, the style tag included, and the colour
    // tag. "Hi <a href=x>go</a>" without a style has b = 3 and n = 2, so start = 4 * 20 = 80 and
    // end = 4 * 22 - 1 = 87.
    const int start = 4 * (b + kColorTagLength), end = 4 * (b + kColorTagLength + n) - 1;
    engine::Color color = hyperlinkColor;
    if (isCreatingHyperlinks) {
      hyperlinkInfos.push_back({start, end, m.Group(1).Value, {}, false});
    } else if (k < hyperlinkInfos.size()) {
      hyperlinkInfos[k].startIndex = start;
      hyperlinkInfos[k].endIndex = end;
      if (hyperlinkInfos[k].clicked) color = hyperlinkClickedColor;
    }
    textBuilder += "<color=#" + Hex(color) + ">";
    textBuilder += linkText;
    textBuilder += "</color>";
    textBuilder += CloseStyle(hyperlinkStyle);
    last = m.Index + m.Length;
    ++k;
  }
  isCreatingHyperlinks = false;
  textBuilder.append(internalText, last, std::string::npos);
  // Returned as a copy, since the next call on any instance overwrites the shared buffer.
  return textBuilder;
}

void HyperLinkText::ResetHyperlinks() {
  // The base setter is named explicitly, as this class's own SetText would take the marked-up text
  // for raw text. GetOutputText may add entries and clears the creating flag, so the entries are
  // cleared and the flag set only after it.
  engine::Text::SetText(GetOutputText());
  previousText = internalText;
  hyperlinkInfos.clear();
  isCreatingHyperlinks = true;
  SetAllDirty();
}

void HyperLinkText::OnPopulateMesh(engine::VertexHelper& vh) {
  std::string out = GetOutputText();
  if (out != engine::Text::GetText()) ReplaceTextForMeshBuild(std::move(out));
  AdvancedText::OnPopulateMesh(vh);
  BuildBoxes();
}

// One box per line: the characters' quads in order, a new box where a character's pen starts
// left of the box's first one (the link went on in the next line; a link that starts a line
// and wraps stays one box, as its lines start at the same pen).
void HyperLinkText::BuildBoxes() {
  const engine::TextLayout layout = Layout();
  for (HyperlinkInfo& info : hyperlinkInfos) {
    info.boxes.clear();
    const std::size_t first = static_cast<std::size_t>(info.startIndex / 4);
    // endIndex is the last vertex, inclusive: 80 to 87 gives the characters from 20 up to but not
    // including 22.
    const std::size_t past = static_cast<std::size_t>((info.endIndex + 1) / 4);
    bool open = false;
    glm::vec2 lo{0.0f}, hi{0.0f};
    float leftPen = 0.0f;
    for (const engine::TextGlyph& g : layout.glyphs) {
      if (g.sourceIndex < first || g.sourceIndex >= past) continue;
      // Pens at 50, 60, 0, 10 give two boxes: the character at 0 lies left of 50, so it closes the
      // first and opens the second.
      if (open && g.pen.x < leftPen) {
        info.boxes.push_back(engine::Rect::MinMaxRect(lo.x, lo.y, hi.x, hi.y));
        open = false;
      }
      if (!open) {
        lo = g.min;
        hi = g.max;
        leftPen = g.pen.x;
        open = true;
      } else {
        lo = glm::min(lo, g.min);
        hi = glm::max(hi, g.max);
      }
    }
    if (open) info.boxes.push_back(engine::Rect::MinMaxRect(lo.x, lo.y, hi.x, hi.y));
  }
}

bool HyperLinkText::ClickAt(const glm::vec2& point) {
  for (HyperlinkInfo& info : hyperlinkInfos) {
    for (const engine::Rect& box : info.boxes) {
      if (!box.Contains(point)) continue;
      // Stays set until ResetHyperlinks drops the entries.
      info.clicked = true;
      if (CustomClickCallback.Count() > 0) {
        CustomClickCallback.Invoke(info.data);
      } else if (engine::Application::IsWebAddress(info.data)) {
        engine::Application::OpenURL(info.data);
      } else {
        engine::Debug::LogWarning("Link not opened, not a web address: \"" + info.data + "\"");
      }
      return true;
    }
  }
  return false;
}

void HyperLinkText::OnPointerClick(engine::PointerEventData& e) {
  // The point is converted with the camera of the raycaster that took the press, or with none when
  // there is no raycaster.
  const engine::BaseRaycaster* module = e.pointerPressRaycast.module;
  const auto local = engine::RectTransformUtility::ScreenPointToLocalPointInRectangle(
      *GetRectTransform(), e.position, module ? module->EventCamera() : nullptr);
  if (local) ClickAt(*local);
}

void HyperLinkText::Reflect(engine::ClassBuilder<HyperLinkText>& b) {
  ORLIN_PRIVATE_FIELDS(b, hyperlinkColor, hyperlinkClickedColor, hyperlinkStyle)
}

}  // namespace Quarn

ORLIN_CLASS(Quarn::HyperLinkText, "Quarn.HyperLinkText")
