// A graphic that draws a text: font, size, style, alignment, wrapping and overflow, best fit,
// rich-text markup and line spacing, laid out by TextGenerator. Its preferred width is the
// unwrapped text's width, its preferred height that of the text wrapped at its current width,
// so a text change re-lays the layout groups above it. A font that cannot be loaded is replaced
// by the default font, with one warning.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "engine/core/asset_ref.h"
#include "engine/ui/graphic.h"
#include "engine/ui/layout/layout_element_source.h"
#include "engine/ui/text/text_generator.h"

namespace engine {

class Text : public Graphic, public LayoutSizeSource {
 public:
  const std::string& GetText() const { return text_; }
  void SetText(std::string text);
  // The font in use (never null: the default when none was set or the set one failed).
  std::shared_ptr<Font> GetFont() const;
  void SetFont(std::shared_ptr<Font> font);
  // Loads the font from a file; on failure the default font is used with one warning.
  void SetFontPath(const std::string& path);
  const std::string& FontPath() const { return fontPath_; }
  float FontSize() const { return fontSize_; }
  void SetFontSize(float size);
  FontStyle GetFontStyle() const { return fontStyle_; }
  void SetFontStyle(FontStyle s);
  float LineSpacing() const { return lineSpacing_; }
  void SetLineSpacing(float v);
  bool SupportRichText() const { return richText_; }
  void SetSupportRichText(bool v);
  TextAnchor Alignment() const { return alignment_; }
  void SetAlignment(TextAnchor a);
  HorizontalWrapMode HorizontalOverflow() const { return horizontalOverflow_; }
  void SetHorizontalOverflow(HorizontalWrapMode m);
  VerticalWrapMode VerticalOverflow() const { return verticalOverflow_; }
  void SetVerticalOverflow(VerticalWrapMode m);
  bool ResizeTextForBestFit() const { return bestFit_; }
  void SetResizeTextForBestFit(bool v);
  float ResizeTextMinSize() const { return minSize_; }
  void SetResizeTextMinSize(float v);
  float ResizeTextMaxSize() const { return maxSize_; }
  void SetResizeTextMaxSize(float v);

  // The settings for a layout in the current rectangle.
  TextSettings Settings() const;
  // The layout in the current rectangle (what is shown).
  TextLayout Layout() const;
  // The text without markup.
  std::string PlainText() const;
  // The shown lines joined by newlines (truncated lines left out).
  std::string VisibleText() const;

  float MinSize(int) const override { return 0.0f; }
  float PreferredSize(int axis) const override;
  float FlexibleSize(int) const override { return -1.0f; }
  // The shared glyph atlas.
  std::shared_ptr<Texture> MainTexture() const override;
  bool MeshOutdated() const override;

  ORLIN_REFLECT(Text);

 protected:
  void OnPopulateMesh(VertexHelper& vh) override;
  void FieldsWritten() override;
  // For texts that derive what they show while their mesh is built: replaces the text without
  // queuing another rebuild (the caller builds the mesh from it now).
  void ReplaceTextForMeshBuild(std::string text) {
    text_ = std::move(text);
    preferredWidth_.reset();
    preferredHeight_.reset();
  }

 private:
  void Changed() {
    preferredWidth_.reset();
    preferredHeight_.reset();
    SetAllDirty();
  }

  std::string text_;
  std::string fontPath_;  // the file SetFontPath loaded
  AssetRef<Font> font_;   // scene data names it by asset path ("Fonts/Title")
  float fontSize_ = 14.0f;
  FontStyle fontStyle_ = FontStyle::Normal;
  float lineSpacing_ = 1.0f;
  bool richText_ = true;
  TextAnchor alignment_ = TextAnchor::UpperLeft;
  HorizontalWrapMode horizontalOverflow_ = HorizontalWrapMode::Wrap;
  VerticalWrapMode verticalOverflow_ = VerticalWrapMode::Truncate;
  bool bestFit_ = false;
  float minSize_ = 10.0f;
  float maxSize_ = 40.0f;
  // Preferred sizes, kept until the text or a setting changes (the height for one width).
  mutable std::optional<float> preferredWidth_;
  mutable std::optional<glm::vec2> preferredHeight_;  // width, height
  std::uint64_t atlasGeneration_ = 0;                 // of the atlas the mesh was built from
};

}  // namespace engine

ORLIN_DECLARE_TYPE(engine::Text)
