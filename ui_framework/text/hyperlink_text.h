// A text that shows links written as <a href=TARGET>link text</a> as coloured runs and reacts
// to clicks on them: a click hands the target to the CustomClickCallback subscribers or, with
// none, opens it in the browser (http and https addresses only: link texts may come from the
// backend). The raw text, links included, is set through SetText; what is drawn has colour
// markup in place of the links. Each link records the vertex range of its characters (four
// per character of the drawn text, markup included) and, after each mesh build, one box per
// line it covers.
#pragma once

#include <string>
#include <vector>

#include "engine/core/event.h"
#include "engine/render/geometry.h"
#include "engine/ui/events/event_handlers.h"
#include "ui_framework/text/advanced_text.h"

namespace engine {
class Regex;
}

namespace Quarn {

struct HyperlinkInfo {
  int startIndex = 0;               // first vertex of the link text
  int endIndex = 0;                 // last vertex
  std::string data;                 // the target
  std::vector<engine::Rect> boxes;  // in the element's local space, one per line
  bool clicked = false;
};

class HyperLinkText : public AdvancedText, public engine::PointerClickHandler {
 public:
  engine::Event<const std::string&> CustomClickCallback;

  // Stores the raw text and rebuilds the links when it changed.
  void SetText(std::string raw);
  // What is drawn (colour markup, no link markup).
  const std::string& GetText() const { return engine::Text::GetText(); }
  const std::string& InternalText() const { return internalText; }
  const std::vector<HyperlinkInfo>& Hyperlinks() const { return hyperlinkInfos; }
  void ResetHyperlinks();
  // The drawn text for the raw one; creates the link entries on the pass after a rebuild,
  // updates their vertex ranges and colours on the others.
  std::string GetOutputText();

  void SetHyperlinkStyle(engine::FontStyle style) { hyperlinkStyle = style; }
  void OnPointerClick(engine::PointerEventData& e) override;
  // The same for a point in the element's local space; true when it hit a link.
  bool ClickAt(const glm::vec2& localPoint);

  ORLIN_REFLECT(HyperLinkText);

 protected:
  void OnEnable() override;
  void OnPopulateMesh(engine::VertexHelper& vh) override;

 private:
  static const engine::Regex& HyperlinkRegex();
  void BuildBoxes();

  engine::Color hyperlinkColor{6 / 255.0f, 69 / 255.0f, 173 / 255.0f, 1.0f};
  engine::Color hyperlinkClickedColor{102 / 255.0f, 51 / 255.0f, 102 / 255.0f, 1.0f};
  engine::FontStyle hyperlinkStyle = engine::FontStyle::Normal;
  std::string internalText;
  std::string previousText;
  bool isCreatingHyperlinks = true;
  std::vector<HyperlinkInfo> hyperlinkInfos;
  static inline std::string textBuilder;  // shared by every instance; main thread only
};

}  // namespace Quarn

ORLIN_DECLARE_TYPE(Quarn::HyperLinkText)
