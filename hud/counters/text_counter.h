// Upgrade screens' counters: each element shows a value and the gain still to add, and the
// sequencer counts the gains of its elements into their values one element after another.
#pragma once

#include <string>
#include <vector>

#include "engine/core/event.h"
#include "engine/core/object.h"
#include "engine/core/routine.h"
#include "foundation/core/cached_scene_behaviour.h"

namespace engine {
class Animator;
}
namespace Quarn {
class AdvancedText;
}

namespace Orlin::UI {

enum class TextCounterContentType : int { CURRENCY = 0, TIME = 1, NONE = 2 };

class UITextCounterElement : public Quarn::CachedSceneBehaviour {
 public:
  ORLIN_REFLECT(UITextCounterElement);

  TextCounterContentType contentType = TextCounterContentType::CURRENCY;
  engine::Ref<Quarn::AdvancedText> currentValueText;
  engine::Ref<Quarn::AdvancedText> upgradedValueText;
  bool showPrefixOnCurrentValue = false;
  std::string currentValuePrefix = "+";
  bool showSuffixOnCurrentValue = false;
  std::string currentValueSuffix = "%";
  bool showPrefixOnUpgradedValue = true;
  std::string upgradedValuePrefix = "+";
  bool showSuffixOnUpgradedValue = false;
  std::string upgradedValueSuffix = "%";
  bool playAnimationOnChange = false;
  engine::Ref<engine::Animator> upgradeEffectAnimator;
  std::string upgradeAnimationTrigger = "CountUp";

  void UpdateValues(double current, double upgraded);
  void SetCurrentValuePrefix(std::string value);
  void SetCurrentValueSuffix(std::string value);
  void SetUpgradedValuePrefix(std::string value);
  void SetUpgradedValueSuffix(std::string value);
  double CurrentValue() const { return currentValue; }
  double UpgradedValue() const { return upgradedValue; }
  bool HasFinishedCounting() const { return upgradedValue == 0; }
  // Moves `amount` (never past the remaining gain) from the gain into the value and rewrites
  // both texts. A gain that is not finite cannot be counted: it is dropped in one step.
  void CountValue(double amount);
  void PlayAnimation();
  // The texts as they are after each count step.
  void WriteTexts();

  // A span of seconds as the counters write it ("45", "1:30", "01:02:05"), with its unit
  // (" s", " min", " h"); 0 gives "0" and no unit. Hours count whole days in.
  struct TimeText {
    std::string text;
    std::string unit;
  };
  static TimeText FormatTime(double seconds);

 protected:
  void OnCachedAwake() override;

 private:
  std::string Write(double& value, const std::string& prefix, std::string& suffix,
                    bool& showSuffix);

  double currentValue = 0;
  double upgradedValue = 0;
};

class UISyncTextCounter : public Quarn::CachedSceneBehaviour {
 public:
  ORLIN_REFLECT(UISyncTextCounter);

  engine::Event<> OnFinished;
  float countDurationInSeconds = 2;
  float finishDelayInSeconds = 0.5f;
  float betweenCountsDelay = 0.2f;
  float minTimePerCountTresholdInSeconds = 0.015f;

  // Counts `elements` in order when this counter is active and enabled; otherwise nothing is
  // counted and OnFinished is not raised.
  void StartCounter(std::vector<UITextCounterElement*> elements);
  // The step of a gain g: the whole gain below 1 or for g = 1, one unit while the delay per
  // unit is above the threshold, else g spread over countDurationInSeconds x 60 steps.
  double StepAmount(double gain, double delay) const;
  double DelayFor(double gain) const;

 private:
  engine::Routine Count();

  double countDelayInSeconds = 1;
  std::vector<engine::Ref<UITextCounterElement>> counterTextElements;
  engine::Ref<UITextCounterElement> currentCounter;
  double countAmount = 1;
};

}  // namespace Orlin::UI

ORLIN_DECLARE_TYPE(Orlin::UI::UITextCounterElement)
ORLIN_DECLARE_TYPE(Orlin::UI::UISyncTextCounter)
ORLIN_ENUM(Orlin::UI::TextCounterContentType, "Orlin.UI.TextCounterContentType")
