// The HUD's balance counters: eco points (currency format, 0.5 s count-up) and golden acorns
// (plain whole numbers, up to 1 s). A new balance counts up while the counter is on screen and
// is shown at once otherwise; a change during a count-up restarts it from the old value given.
#pragma once

#include "engine/core/event.h"
#include "engine/core/object.h"
#include "engine/core/routine.h"
#include "foundation/core/cached_scene_behaviour.h"

namespace engine {
class Text;
}

namespace Orlin::UI {

class EcoPointsDisplay : public Quarn::CachedSceneBehaviour {
 public:
  ORLIN_REFLECT(EcoPointsDisplay);

  static constexpr double kCountDuration = 0.5;

  engine::Ref<engine::Text> ecoPointsDisplayText;

  void HandleEcoPointsChanged(double oldValue, double newValue);

 protected:
  void OnCachedAwake() override;
  void OnCachedEnable() override;
  void OnDestroy() override;

 private:
  engine::Routine CountUp(double oldValue, double newValue);
  void Show(double value);
  engine::Subscription ecoPointsChanged_;
};

class HardCurrencyDisplay : public Quarn::CachedSceneBehaviour {
 public:
  ORLIN_REFLECT(HardCurrencyDisplay);

  engine::Ref<engine::Text> hardCurrencyDisplayText;

  void HandleHardCurrencyChanged(double oldValue, double newValue);
  // How long a count-up from `from` to `to` runs: 1 s from a difference of 10, else 0.1 s each.
  static float CountDuration(double from, double to);
  // A balance as the device culture writes a plain number, without grouping.
  static std::string Format(double value);

 protected:
  void OnCachedAwake() override;
  void OnCachedEnable() override;
  void OnDestroy() override;

 private:
  engine::Routine CountUp(double oldValue, double newValue);
  void Show(double value);
  void ShowCurrent();
  engine::Subscription hardCurrencyChanged_;
  engine::Subscription zenModeToggled_;
};

}  // namespace Orlin::UI

ORLIN_DECLARE_TYPE(Orlin::UI::EcoPointsDisplay)
ORLIN_DECLARE_TYPE(Orlin::UI::HardCurrencyDisplay)
