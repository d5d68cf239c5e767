// A bar filled by current / maximum with "current/maximum" in the currency format, the full
// colour and the upgrade arrow once the maximum is reached, and "MAX" when maxed.
#pragma once

#include <optional>

#include "engine/core/event.h"
#include "engine/core/object.h"
#include "engine/ui/graphic.h"
#include "foundation/core/cached_scene_behaviour.h"

namespace engine {
class Image;
}
namespace Quarn {
class AdvancedText;
}

namespace Orlin::UI {

class ProgressBar : public Quarn::CachedSceneBehaviour {
 public:
  ORLIN_REFLECT(ProgressBar);

  engine::Event<double, double> OnProgressChanged;

  engine::Ref<Quarn::AdvancedText> progressText;
  engine::Ref<engine::Image> progressFill;
  engine::Ref<engine::Image> progressArrow;
  engine::Ref<engine::Image> upgradeArrow;
  bool overrideColors = false;
  engine::Color overrideNormalColor{1.0f};
  engine::Color overrideFullColor{1.0f};

  void SetMaxed(bool value);
  void SetMaxValue(double value);
  void SetCurrentValue(double value);
  void SetTextColor(std::optional<engine::Color> value);
  void ResetTextColorToDefault() { SetTextColor(defaultTextColor); }
  bool Maxed() const { return maxed; }
  double MaxValue() const { return maxValue; }
  double CurrentValue() const { return currentValue; }
  Quarn::AdvancedText* ProgressText() const { return progressText.Get(); }
  // The fill last drawn: always finite, 0 for a maximum of 0 or less below it.
  static float FillOf(double current, double maximum);

 protected:
  void OnCachedAwake() override;

 private:
  void Redraw();
  engine::Color NormalColor() const;
  engine::Color FullColor() const;

  bool maxed = false;
  double maxValue = 0;
  double currentValue = 0;
  std::optional<engine::Color> defaultTextColor;
  std::optional<engine::Color> textColor;
};

}  // namespace Orlin::UI

ORLIN_DECLARE_TYPE(Orlin::UI::ProgressBar)
