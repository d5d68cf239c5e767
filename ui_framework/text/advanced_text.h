// The program's text element and the shared font asset it follows: every AdvancedText that
// points at one ReferenceFont takes its font, and takes the new one when the asset's font is
// changed, so one asset switches the font of the whole interface.
#pragma once

#include <memory>

#include "engine/assets/asset_types.h"
#include "engine/core/asset_ref.h"
#include "engine/core/event.h"
#include "engine/ui/text/font.h"
#include "engine/ui/text/text.h"

namespace Quarn {

class ReferenceFont : public engine::DataAsset {
 public:
  using FontDelegate = engine::Event<>;

  FontDelegate onFontChanged;

  const std::shared_ptr<engine::Font>& Font() const { return font.Shared(); }
  // Stores the font and tells every follower.
  void SetFont(std::shared_ptr<engine::Font> value);

  ORLIN_REFLECT(ReferenceFont);

 private:
  engine::AssetRef<engine::Font> font;
};

class AdvancedText : public engine::Text {
 public:
  const std::shared_ptr<Quarn::ReferenceFont>& ReferenceFont() const {
    return referenceFont.Shared();
  }
  // Follows `value` from now on (an empty reference stops following and keeps the font).
  void SetReferenceFont(std::shared_ptr<Quarn::ReferenceFont> value);
  // Takes the reference's font when there is a reference.
  void UpdateFont();

  ORLIN_REFLECT(AdvancedText);

 protected:
  void OnEnable() override;
  void OnDisable() override;

 private:
  // A data asset of the resources, shared by every text that names it.
  engine::AssetRef<Quarn::ReferenceFont> referenceFont;
};

}  // namespace Quarn

ORLIN_DECLARE_TYPE(Quarn::ReferenceFont)
ORLIN_DECLARE_TYPE(Quarn::AdvancedText)
