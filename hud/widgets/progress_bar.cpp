/*
 * Each setter stores its value and redraws the whole bar from the stored state, so text, fill,
 * colours and arrows agree whatever order the setters are called in. Redraw ends by raising
 * OnProgressChanged, except while maxed. Colours come from the bar's own overrides or else from
 * the shared art utilities, with white when that instance is missing.
 */
#include "hud/widgets/progress_bar.h"

#include <algorithm>
#include <cmath>

#include "backend/art/utilities.h"
#include "backend/formatting/currency_utilities.h"
#include "engine/core/scene_node.h"
#include "engine/ui/graphics/image.h"
#include "ui_framework/text/advanced_text.h"

ORLIN_CLASS(Orlin::UI::ProgressBar, "Orlin.UI.ProgressBar")

namespace Orlin::UI {

void ProgressBar::Reflect(engine::ClassBuilder<ProgressBar>& b) {
  b.NotSaved<&ProgressBar::OnProgressChanged>("OnProgressChanged");
  ORLIN_FIELDS(b, progressText, progressFill, progressArrow, upgradeArrow, overrideColors,
               overrideNormalColor, overrideFullColor)
  ORLIN_PRIVATE_FIELDS(b, maxed, maxValue, currentValue)
}

void ProgressBar::OnCachedAwake() {
  // Taken once: the colour the scene gave the text (white without one).
  defaultTextColor = progressText ? progressText->GetColor() : engine::Color(1.0f);
}

void ProgressBar::SetMaxed(bool value) {
  maxed = value;
  Redraw();
}
void ProgressBar::SetMaxValue(double value) {
  maxValue = value;
  Redraw();
}
void ProgressBar::SetCurrentValue(double value) {
  currentValue = value;
  Redraw();
}
void ProgressBar::SetTextColor(std::optional<engine::Color> value) {
  textColor = value;
  Redraw();
}

float ProgressBar::FillOf(double current, double maximum) {
  // Tested before dividing, so 5 of 5, 7 of 5 and 0 of 0 all give a full bar. A NaN on either side
  // fails this comparison and ends as 0 below.
  if (maximum <= current) return 1.0f;
  // A maximum of 0 (or a negative one) must not divide into a NaN fill.
  if (!(maximum > 0) || !std::isfinite(current)) return 0.0f;
  // 30 of 120 gives 0.25; a negative current clamps to 0.
  return static_cast<float>(std::clamp(current / maximum, 0.0, 1.0));
}

engine::Color ProgressBar::NormalColor() const {
  if (overrideColors) return overrideNormalColor;
  Utilities* art = Utilities::Instance();
  return art ? art->NormalColor() : engine::Color(1.0f);
}

engine::Color ProgressBar::FullColor() const {
  if (overrideColors) return overrideFullColor;
  Utilities* art = Utilities::Instance();
  return art ? art->FullColor() : engine::Color(1.0f);
}

void ProgressBar::Redraw() {
  auto showArrows = [this](bool progress, bool upgrade) {
    if (progressArrow) progressArrow->Node()->SetActive(progress);
    if (upgradeArrow) upgradeArrow->Node()->SetActive(upgrade);
  };
  // The stored numbers stay untouched, so SetMaxed(false) brings them back. This look takes the
  // normal colour, not the full one, and returns before the event.
  if (maxed) {
    if (progressText) progressText->SetText("MAX");
    if (progressFill) {
      progressFill->SetFillAmount(1.0f);
      progressFill->SetColor(NormalColor());
    }
    showArrows(false, false);
    return;
  }
  if (progressText) {
    progressText->SetText(CurrencyUtilities::CurrencyToString(currentValue) + "/" +
                          CurrencyUtilities::CurrencyToString(maxValue));
    // An explicit colour wins over the scene's; white covers a redraw that comes before
    // OnCachedAwake.
    progressText->SetColor(textColor.value_or(defaultTextColor.value_or(engine::Color(1.0f))));
  }
  // The same comparison as in FillOf, so the full colour and upgrade arrow appear exactly when
  // that test fills the bar.
  const bool full = maxValue <= currentValue;
  if (progressFill) {
    progressFill->SetFillAmount(FillOf(currentValue, maxValue));
    progressFill->SetColor(full ? FullColor() : NormalColor());
  }
  showArrows(!full, full);
  // Raised last, so handlers see the finished bar, and on a mere text colour change too. A handler
  // that calls a setter here re-enters Redraw.
  OnProgressChanged.Invoke(currentValue, maxValue);
}

}  // namespace Orlin::UI
