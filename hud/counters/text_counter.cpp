/*
 * Counts gains into values on screen, one element after another. An element holds its value and
 * the gain left, and the sequencer queues elements and runs them in a single routine. For each
 * element DelayFor gives the wait between steps, StepAmount gives the step size, and CountValue
 * moves that step until the gain is 0. The gain is read when the element's turn comes, so
 * UpdateValues has to be called before then.
 */
#include "hud/counters/text_counter.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "backend/formatting/currency_utilities.h"
#include "engine/anim/animator.h"
#include "engine/core/scene_node.h"
#include "engine/runtime/number_format.h"
#include "ui_framework/text/advanced_text.h"

ORLIN_CLASS(Orlin::UI::UITextCounterElement, "Orlin.UI.UITextCounterElement")
ORLIN_CLASS(Orlin::UI::UISyncTextCounter, "Orlin.UI.UISyncTextCounter")

namespace Orlin::UI {

void UITextCounterElement::Reflect(engine::ClassBuilder<UITextCounterElement>& b) {
  ORLIN_FIELDS(b, contentType, currentValueText, upgradedValueText, showPrefixOnCurrentValue,
               currentValuePrefix, showSuffixOnCurrentValue, currentValueSuffix,
               showPrefixOnUpgradedValue, upgradedValuePrefix, showSuffixOnUpgradedValue,
               upgradedValueSuffix, playAnimationOnChange, upgradeEffectAnimator,
               upgradeAnimationTrigger)
  ORLIN_PRIVATE_FIELDS(b, currentValue, upgradedValue)
}

// Write joins prefix and suffix without looking at the flags, so the ones switched off must be
// empty, or the default "+" and "%" would appear.
void UITextCounterElement::OnCachedAwake() {
  if (!showPrefixOnCurrentValue) currentValuePrefix.clear();
  if (!showSuffixOnCurrentValue) currentValueSuffix.clear();
  if (!showPrefixOnUpgradedValue) upgradedValuePrefix.clear();
  if (!showSuffixOnUpgradedValue) upgradedValueSuffix.clear();
}

// Stores the numbers only; the texts change at the next WriteTexts or CountValue.
void UITextCounterElement::UpdateValues(double current, double upgraded) {
  currentValue = current;
  upgradedValue = upgraded;
}

// The flag follows the text, so a prefix set before awake is not cleared there. The other three
// setters work the same way.
void UITextCounterElement::SetCurrentValuePrefix(std::string value) {
  showPrefixOnCurrentValue = !value.empty();
  currentValuePrefix = std::move(value);
}
void UITextCounterElement::SetCurrentValueSuffix(std::string value) {
  showSuffixOnCurrentValue = !value.empty();
  currentValueSuffix = std::move(value);
}
void UITextCounterElement::SetUpgradedValuePrefix(std::string value) {
  showPrefixOnUpgradedValue = !value.empty();
  upgradedValuePrefix = std::move(value);
}
void UITextCounterElement::SetUpgradedValueSuffix(std::string value) {
  showSuffixOnUpgradedValue = !value.empty();
  upgradedValueSuffix = std::move(value);
}

void UITextCounterElement::CountValue(double amount) {
  if (!std::isfinite(upgradedValue) || !std::isfinite(amount)) {
    // Counting an endless gain would never reach 0: the counter finishes at once instead.
    upgradedValue = 0;
  } else {
    // Trims the last step so that the gain lands exactly on 0, which HasFinishedCounting compares
    // for. A gain of 2.5 in steps of 1 moves 1, 1 and 0.5; a negative gain is bounded from the
    // other side.
    if (upgradedValue >= 0)
      amount = std::min(amount, upgradedValue);
    else
      amount = std::max(amount, upgradedValue);
    upgradedValue -= amount;
    currentValue += amount;
  }
  WriteTexts();
  PlayAnimation();
}

void UITextCounterElement::PlayAnimation() {
  if (!playAnimationOnChange || !upgradeEffectAnimator) return;
  upgradeEffectAnimator->ResetTrigger(upgradeAnimationTrigger);
  upgradeEffectAnimator->SetTrigger(upgradeAnimationTrigger);
}

void UITextCounterElement::WriteTexts() {
  if (currentValueText) {
    currentValueText->SetText(
        Write(currentValue, currentValuePrefix, currentValueSuffix, showSuffixOnCurrentValue));
  }
  if (upgradedValueText) {
    upgradedValueText->SetText(
        Write(upgradedValue, upgradedValuePrefix, upgradedValueSuffix, showSuffixOnUpgradedValue));
  }
}

// Takes the value and suffix by reference because it can change them. In CURRENCY a value below 1
// is stored back rounded, so a remaining gain of 0.004 becomes 0 and its counting ends.
std::string UITextCounterElement::Write(double& value, const std::string& prefix,
                                        std::string& suffix, bool& showSuffix) {
  switch (contentType) {
    case TextCounterContentType::CURRENCY:
      if (value >= 1) return prefix + CurrencyUtilities::CurrencyToString(value) + suffix;
      // Small values keep two decimals, a half going to the even neighbour.
      value = std::nearbyint(value * 100.0) / 100.0;
      return prefix + engine::FormatNumber(value, "G") + suffix;
    case TextCounterContentType::TIME: {
      TimeText t = FormatTime(value);
      // The unit replaces the element's stored suffix. Zero has no unit and leaves the suffix
      // alone, so a gain counted down from seconds ends as "0 s" after its prefix.
      if (!t.unit.empty()) {
        suffix = t.unit;
        showSuffix = true;
      }
      return prefix + t.text + suffix;
    }
    case TextCounterContentType::NONE:
      break;
  }
  return prefix + engine::FormatNumber(value, "G") + suffix;
}

UITextCounterElement::TimeText UITextCounterElement::FormatTime(double seconds) {
  if (seconds == 0 || !std::isfinite(seconds)) return {"0", {}};
  // Drops the sign and the fraction: -90.7 is written like 90, as "1:30".
  const auto total = static_cast<long long>(std::fabs(seconds));
  const long long hours = total / 3600;
  const long long minutes = total / 60 % 60;
  const long long secs = total % 60;
  auto two = [](long long v) {
    char buf[24];
    std::snprintf(buf, sizeof buf, "%02lld", v);
    return std::string(buf);
  };
  TimeText t;
  if (hours > 0) {
    // With hours every later part keeps its place, so 3605 s reads 01:00:05.
    t.text = two(hours);
    // Trailing zero parts are left out: 3600 gives "01", 3660 gives "01:01" and 3725 gives
    // "01:02:05".
    if (minutes > 0 || secs > 0) t.text += ":" + two(minutes);
    if (secs > 0) t.text += ":" + two(secs);
    t.unit = " h";
    return t;
  }
  if (minutes > 0) t.text = std::to_string(minutes);
  // Seconds are padded only behind minutes: 65 gives "1:05", 45 gives "45" and 120 gives just "2".
  if (secs > 0) t.text += minutes > 0 ? ":" + two(secs) : std::to_string(secs);
  t.unit = minutes > 0 ? " min" : secs > 0 ? " s" : " h";
  return t;
}

void UISyncTextCounter::Reflect(engine::ClassBuilder<UISyncTextCounter>& b) {
  b.NotSaved<&UISyncTextCounter::OnFinished>("OnFinished");
  ORLIN_FIELDS(b, countDurationInSeconds, finishDelayInSeconds, betweenCountsDelay,
               minTimePerCountTresholdInSeconds)
}

void UISyncTextCounter::StartCounter(std::vector<UITextCounterElement*> elements) {
  counterTextElements.clear();
  for (UITextCounterElement* e : elements) counterTextElements.emplace_back(e);
  if (!cachedSceneNode()->ActiveInHierarchy() || !IsActiveAndEnabled()) return;
  // Count works on members, so two routines would take elements from the same queue.
  StopAllRoutines();
  StartRoutine(Count());
}

// Spreads the count duration over the units of the gain: 2 s for a gain of 50 is 0.04 s per unit.
// A gain of 0.5 would give 4 s and is held to 2 s. The duration must be at least 0.0001, since
// clamp needs ordered bounds.
double UISyncTextCounter::DelayFor(double gain) const {
  const double duration = countDurationInSeconds;
  const double delay = duration / gain;
  // NaN is the one value unequal to itself, and clamp would pass it through.
  if (!(delay == delay)) return 0.0001;  // NaN
  return std::clamp(delay, 0.0001, duration);
}

// With the default settings a gain of 50 waits 0.04 s and moves 1 per step. A gain of 200 would
// wait 0.01 s, below the threshold, so it moves 200 / 120, about 1.67, per step. Gains below 1,
// negative ones included, move whole.
double UISyncTextCounter::StepAmount(double gain, double delay) const {
  if (gain < 1 || !std::isfinite(gain)) return gain;
  if (delay == static_cast<double>(countDurationInSeconds)) return gain;
  if (delay > minTimePerCountTresholdInSeconds) return 1;
  return gain / (static_cast<double>(countDurationInSeconds) * 60.0);
}

engine::Routine UISyncTextCounter::Count() {
  // An empty list still goes on to the finish delay and raises OnFinished.
  if (counterTextElements.empty()) co_await engine::NextFrame{};
  while (!counterTextElements.empty()) {
    co_await engine::WaitForSeconds(betweenCountsDelay);
    currentCounter = counterTextElements.front();
    counterTextElements.erase(counterTextElements.begin());
    if (!currentCounter) continue;
    // Without this case DelayFor would divide by 0 and make a gain of nothing wait the full
    // duration.
    if (currentCounter->UpgradedValue() == 0) {
      currentCounter->PlayAnimation();
      continue;
    }
    countDelayInSeconds = DelayFor(currentCounter->UpgradedValue());
    countAmount = StepAmount(currentCounter->UpgradedValue(), countDelayInSeconds);
    do {
      co_await engine::WaitForSeconds(countDelayInSeconds);
      // The element may have gone away during the wait, so the reference is tested again before
      // use.
      if (!currentCounter) break;
      currentCounter->CountValue(countAmount);
    } while (currentCounter && !currentCounter->HasFinishedCounting());
  }
  co_await engine::WaitForSeconds(finishDelayInSeconds);
  OnFinished.Invoke();
}

}  // namespace Orlin::UI
