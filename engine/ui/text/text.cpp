/*
 * Turns a string and its style settings into quads textured from the shared glyph atlas, and tells
 * the layout system what size the text would like. Setters store a value and call Changed(), which
 * drops the cached preferred sizes and marks the graphic dirty; the rebuild then lays the text out
 * from a new Settings() snapshot in OnPopulateMesh. Layout and PreferredSize use the same
 * snapshot, so measuring and drawing agree on their input. The mesh also depends on the atlas, so
 * its generation is recorded and compared in MeshOutdated.
 */
#include "engine/ui/text/text.h"

#include <cmath>

#include "engine/core/log.h"
#include "engine/core/scene_node.h"
#include "engine/core/scratch_buffer.h"
#include "engine/ui/canvas.h"
#include "engine/ui/rect_transform_utility.h"
#include "engine/ui/text/glyph_atlas.h"

ORLIN_DEFINE_TYPE(engine::Text, engine::Graphic, "Engine.UI.Text")

namespace engine {

void Text::Reflect(ClassBuilder<Text>& b) {
  b.Field<&Text::text_>("m_Text")
      .Field<&Text::font_>("m_Font")
      .Field<&Text::fontSize_>("m_FontSize")
      .Field<&Text::fontStyle_>("m_FontStyle")
      .Field<&Text::lineSpacing_>("m_LineSpacing")
      .Field<&Text::richText_>("m_RichText")
      .Field<&Text::alignment_>("m_Alignment")
      .Field<&Text::horizontalOverflow_>("m_HorizontalOverflow")
      .Field<&Text::verticalOverflow_>("m_VerticalOverflow")
      .Field<&Text::bestFit_>("m_BestFit")
      .Field<&Text::minSize_>("m_MinSize")
      .Field<&Text::maxSize_>("m_MaxSize");
  // The text's setter, for listeners saved in scene data (a button that sets a label).
  b.Method<&Text::SetText>("set_text");
}

namespace {
// Refuses NaN, infinities, zero and negative values: Sane(-3, 14) gives 14, Sane(20, 14) gives 20.
float Sane(float v, float fallback) {
  return std::isfinite(v) && v > 0 ? v : fallback;
}
}  // namespace

void Text::SetText(std::string text) {
  // An equal string keeps the cached sizes and the mesh, so a label set to the same value every
  // frame costs a comparison.
  if (text == text_) return;
  text_ = std::move(text);
  Changed();
}

std::shared_ptr<Font> Text::GetFont() const {
  // The style picks a face only for the default font here; a font that was set is returned
  // whatever the style.
  return font_ ? font_.Shared() : Font::Default(fontStyle_);
}

void Text::SetFont(std::shared_ptr<Font> font) {
  font_ = std::move(font);
  Changed();
}

void Text::SetFontPath(const std::string& path) {
  fontPath_ = path;
  // Emptied before loading, so an empty path or a failed load leaves no font and GetFont falls
  // back to the default.
  font_.Reset();
  if (!path.empty()) {
    std::string error;
    font_ = AssetRef<Font>(path, Font::Load(path, error));
    if (!font_)
      Debug::LogWarning("Font not loaded (" + error + "); the default font is used", this);
  }
  Changed();
}

void Text::SetFontSize(float size) {
  fontSize_ = Sane(size, fontSize_);
  Changed();
}
void Text::SetFontStyle(FontStyle s) {
  fontStyle_ = s;
  Changed();
}
void Text::SetLineSpacing(float v) {
  // Zero and negative spacing are accepted, unlike sizes; a value that is not finite leaves the
  // old one.
  if (std::isfinite(v)) lineSpacing_ = v;
  Changed();
}
void Text::SetSupportRichText(bool v) {
  richText_ = v;
  Changed();
}
void Text::SetAlignment(TextAnchor a) {
  alignment_ = a;
  Changed();
}
void Text::SetHorizontalOverflow(HorizontalWrapMode m) {
  horizontalOverflow_ = m;
  Changed();
}
void Text::SetVerticalOverflow(VerticalWrapMode m) {
  verticalOverflow_ = m;
  Changed();
}
void Text::SetResizeTextForBestFit(bool v) {
  bestFit_ = v;
  Changed();
}
// A minimum above the maximum is accepted: the generator raises the maximum to it, so 50 and 40
// fit at 50.
void Text::SetResizeTextMinSize(float v) {
  minSize_ = Sane(v, minSize_);
  Changed();
}
void Text::SetResizeTextMaxSize(float v) {
  maxSize_ = Sane(v, maxSize_);
  Changed();
}

// Values written straight into the fields bypass the setters, so the caches are dropped and the
// checks made here. The previous value is already overwritten by then, hence the constant
// fallbacks.
void Text::FieldsWritten() {
  Graphic::FieldsWritten();
  preferredWidth_.reset();
  preferredHeight_.reset();
  fontSize_ = Sane(fontSize_, 14.0f);
  if (!std::isfinite(lineSpacing_)) lineSpacing_ = 1.0f;
}

TextSettings Text::Settings() const {
  TextSettings s;
  s.font = GetFont();
  s.fontSize = fontSize_;
  s.fontStyle = fontStyle_;
  s.lineSpacing = lineSpacing_;
  s.richText = richText_;
  s.alignment = alignment_;
  s.horizontalOverflow = horizontalOverflow_;
  s.verticalOverflow = verticalOverflow_;
  s.bestFit = bestFit_;
  s.minSize = minSize_;
  s.maxSize = maxSize_;
  s.color = GetColor();
  // Without a rect transform the snapshot keeps its defaults: zero extents and a centred pivot.
  if (const RectTransform* rt = GetRectTransform()) {
    s.extents = rt->RectSize();
    s.pivot = rt->Pivot();
  }
  return s;
}

TextLayout Text::Layout() const {
  return TextGenerator::Generate(text_, Settings());
}

std::string Text::PlainText() const {
  return RichText::Plain(text_, richText_);
}

std::string Text::VisibleText() const {
  std::string out;
  for (const TextLine& l : Layout().lines) {
    if (!out.empty()) out += '\n';
    out += l.text;
  }
  return out;
}

float Text::PreferredSize(int axis) const {
  const TextSettings s = Settings();
  if (axis == 0) {
    // The unwrapped width does not depend on the rectangle, so it needs no key.
    if (!preferredWidth_) preferredWidth_ = TextGenerator::PreferredSize(text_, s).x;
    return *preferredWidth_;
  }
  // The wrapped height holds for one width only: after a resize from 200 to 120 the stored x no
  // longer matches and the height is measured again.
  if (!preferredHeight_ || preferredHeight_->x != s.extents.x)
    preferredHeight_ = glm::vec2(s.extents.x, TextGenerator::PreferredSize(text_, s).y);
  return preferredHeight_->y;
}

void Text::OnPopulateMesh(VertexHelper& vh) {
  const float alpha = CanvasGroupAlpha();
  // Glyphs are rasterised at the size they take on the screen.
  const Canvas* canvas = GetCanvas();
  const float pixelsPerUnit = canvas ? canvas->ScaleFactor() : 1.0f;
  GlyphAtlas& atlas = GlyphAtlas::Shared();
  ScratchLease<TextLayout> layout;  // the thread's: a rebuild allocates nothing once it is large
  TextGenerator::Generate(text_, Settings(), *layout);
  // Four vertices and six indices a glyph, on top of what the helper already holds: 10 glyphs add
  // 40 and 60. Glyphs skipped below make this an upper bound.
  vh.Reserve(vh.CurrentVertCount() + 4 * static_cast<int>(layout->glyphs.size()),
             vh.CurrentIndexCount() + 6 * static_cast<int>(layout->glyphs.size()));
  for (const TextGlyph& g : layout->glyphs) {
    if (!g.font) continue;
    // Size 14 at scale factor 2 asks the atlas for 28 pixels, while the quad below is still scaled
    // by 14 canvas units.
    const GlyphAtlas::Entry& e = atlas.Get(*g.font, g.character, g.size * pixelsPerUnit);
    if (!e.drawn) continue;
    Color c = g.color;
    // The group's alpha is baked into the vertices and multiplies a markup colour's alpha too: 0.5
    // in a group at 0.5 gives 0.25.
    c.a *= alpha;
    vh.AddQuad(g.pen + e.min * g.size, g.pen + e.max * g.size, c, e.uvMin, e.uvMax);
  }
  atlasGeneration_ = atlas.Generation();
}

std::shared_ptr<Texture> Text::MainTexture() const {
  return GlyphAtlas::Shared().GetTexture();
}

bool Text::MeshOutdated() const {
  return atlasGeneration_ != GlyphAtlas::Shared().Generation();
}

}  // namespace engine
