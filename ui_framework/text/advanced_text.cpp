/*
 * Lets many texts take their font from one shared reference, which tells its subscribers when the
 * font is replaced. A text subscribes when given a reference or enabled and takes the font at
 * once. When disabled it unsubscribes, then catches up on the next enable.
 */
#include "ui_framework/text/advanced_text.h"

#include "engine/assets/asset_loaders.h"
#include "engine/assets/resources.h"

namespace Quarn {

void ReferenceFont::SetFont(std::shared_ptr<engine::Font> value) {
  font = std::move(value);
  onFontChanged.Invoke();
}

void ReferenceFont::Reflect(engine::ClassBuilder<ReferenceFont>& b) {
  b.NotSaved<&ReferenceFont::onFontChanged>("onFontChanged").Field<&ReferenceFont::font>("font");
}

namespace {
// Scene data names a reference font by its resource path; every text naming it shares the one
// loaded asset, so changing its font reaches them all.
std::shared_ptr<ReferenceFont> LoadReferenceFont(const engine::AssetPath& path) {
  // Only a plain resource name is accepted; a path with a bundle or sub part gives null.
  if (!path.bundle.empty() || !path.sub.empty()) return nullptr;
  return engine::Resources::Load<ReferenceFont>(path.name);
}

// Registers the loader during static initialisation, before scene data is read.
[[maybe_unused]] const bool g_referenceFontLoader = [] {
  engine::AssetLoaders::Register<ReferenceFont>(&LoadReferenceFont);
  return true;
}();
}  // namespace

void AdvancedText::SetReferenceFont(std::shared_ptr<Quarn::ReferenceFont> value) {
  if (referenceFont) referenceFont->onFontChanged.Remove(this, &AdvancedText::UpdateFont);
  referenceFont = std::move(value);
  if (referenceFont) {
    // Both this method and OnEnable subscribe, so removing first keeps a single handler per text.
    referenceFont->onFontChanged.Remove(this, &AdvancedText::UpdateFont);
    referenceFont->onFontChanged.Add(this, &AdvancedText::UpdateFont);
  }
  UpdateFont();
}

void AdvancedText::UpdateFont() {
  // Without a reference the text keeps the font it has.
  if (referenceFont) SetFont(referenceFont->Font());
}

void AdvancedText::OnEnable() {
  engine::Text::OnEnable();
  if (!referenceFont) return;
  referenceFont->onFontChanged.Remove(this, &AdvancedText::UpdateFont);
  referenceFont->onFontChanged.Add(this, &AdvancedText::UpdateFont);
  UpdateFont();
}

void AdvancedText::OnDisable() {
  engine::Text::OnDisable();
  if (referenceFont) referenceFont->onFontChanged.Remove(this, &AdvancedText::UpdateFont);
}

void AdvancedText::Reflect(engine::ClassBuilder<AdvancedText>& b) {
  b.Field<&AdvancedText::referenceFont>("referenceFont");
}

}  // namespace Quarn

ORLIN_CLASS(Quarn::ReferenceFont, "Quarn.ReferenceFont")
ORLIN_CLASS(Quarn::AdvancedText, "Quarn.AdvancedText")
