/*
 * Keeps two HUD texts in step with the player's balances. A balance event reaches a handler, which
 * stops the running count-up and then either starts a new CountUp routine or writes the number at
 * once. Waking and enabling also write the current balance, so a counter does not depend on an
 * event to become right. The progress of a count-up lives in the routine's local variables, so
 * stopping the routine leaves no state to clear.
 */
#include "hud/counters/currency_displays.h"

#include <algorithm>
#include <cmath>

#include "backend/formatting/currency_utilities.h"
#include "backend/hub/backend_manager.h"
#include "engine/core/scene_node.h"
#include "engine/core/time.h"
#include "engine/runtime/number_format.h"
#include "engine/ui/text/text.h"
#include "world/player/local_player.h"
#include "world/zen/zen_mode_manager.h"

ORLIN_CLASS(Orlin::UI::EcoPointsDisplay, "Orlin.UI.EcoPointsDisplay")
ORLIN_CLASS(Orlin::UI::HardCurrencyDisplay, "Orlin.UI.HardCurrencyDisplay")

namespace Orlin::UI {

using GameLogic::LocalPlayer;

namespace {
// The balance; 0 while the player has no record yet (a HUD woken before the player).
double CurrentEcoPoints() {
  LocalPlayer& player = LocalPlayer::Instance();
  return player.Record() ? player.EcoPoints() : 0.0;
}
}  // namespace

void EcoPointsDisplay::Reflect(engine::ClassBuilder<EcoPointsDisplay>& b) {
  ORLIN_FIELDS(b, ecoPointsDisplayText)
}

void EcoPointsDisplay::OnCachedAwake() {
  ecoPointsChanged_ =
      LocalPlayer::OnEcoPointsChanged.Subscribe(this, &EcoPointsDisplay::HandleEcoPointsChanged);
  // Old and new are the same balance here, so the handler rewrites the text with no visible
  // counting. On an active node the text changes one frame later, because CountUp waits first.
  const double balance = CurrentEcoPoints();
  HandleEcoPointsChanged(balance, balance);
}

void EcoPointsDisplay::OnCachedEnable() {
  const double balance = CurrentEcoPoints();
  HandleEcoPointsChanged(balance, balance);
}

void EcoPointsDisplay::OnDestroy() {
  ecoPointsChanged_.Reset();
}

void EcoPointsDisplay::HandleEcoPointsChanged(double oldValue, double newValue) {
  // Two routines alive together would write different numbers into the same text, so the old one
  // ends before anything else is shown.
  StopAllRoutines();
  // A balance that cannot be interpolated is shown as it is.
  if (cachedSceneNode()->ActiveInHierarchy() && std::isfinite(oldValue) &&
      std::isfinite(newValue)) {
    StartRoutine(CountUp(oldValue, newValue));
  } else {
    Show(newValue);
  }
}

// Interpolates linearly over kCountDuration. From 100 to 200, the frame at t = 0.125 shows 100 +
// 0.25 * 100 = 125.
engine::Routine EcoPointsDisplay::CountUp(double oldValue, double newValue) {
  co_await engine::NextFrame{};
  Show(oldValue);
  double t = 0;
  while (t < kCountDuration) {
    Show(oldValue + std::min(1.0, std::max(0.0, t / kCountDuration)) * (newValue - oldValue));
    co_await engine::NextFrame{};
    // Time is added after the wait, so the first pass shows the old value at t = 0.
    t += engine::Time::DeltaTime();
  }
  // The loop leaves once t reaches the duration, usually without having shown the end value, so it
  // is written here exactly.
  Show(newValue);
  co_await engine::NextFrame{};
}

void EcoPointsDisplay::Show(double value) {
  if (ecoPointsDisplayText)
    ecoPointsDisplayText->SetText(CurrencyUtilities::CurrencyToString(value));
}

void HardCurrencyDisplay::Reflect(engine::ClassBuilder<HardCurrencyDisplay>& b) {
  ORLIN_FIELDS(b, hardCurrencyDisplayText)
}

void HardCurrencyDisplay::OnCachedAwake() {
  Backend::BackendManager* hub = Backend::BackendManager::Instance();
  // With no hub neither subscription is made, and later writes come from OnCachedEnable.
  if (!hub) return;
  hardCurrencyChanged_ = hub->Player().HardCurrency().OnChange().Subscribe(
      this, &HardCurrencyDisplay::HandleHardCurrencyChanged);
  // Zen mode hides the counter: when it shows again it shows the balance, not a count-up.
  zenModeToggled_ = GameLogic::ZenModeManager::Instance().OnZenModeToggled.Subscribe([this](bool) {
    // A count-up still running would overwrite the balance on its next frame.
    StopAllRoutines();
    ShowCurrent();
  });
  ShowCurrent();
}

void HardCurrencyDisplay::OnCachedEnable() {
  ShowCurrent();
}

void HardCurrencyDisplay::OnDestroy() {
  hardCurrencyChanged_.Reset();
  zenModeToggled_.Reset();
}

void HardCurrencyDisplay::ShowCurrent() {
  Backend::BackendManager* hub = Backend::BackendManager::Instance();
  if (hub) Show(hub->Player().HardCurrency().Current());
}

void HardCurrencyDisplay::HandleHardCurrencyChanged(double oldValue, double newValue) {
  StopAllRoutines();
  if (cachedSceneNode()->ActiveInHierarchy() && std::isfinite(oldValue) &&
      std::isfinite(newValue)) {
    StartRoutine(CountUp(oldValue, newValue));
  } else {
    Show(newValue);
  }
}

// The direction does not matter: 3 to 7 takes 0.4 s, and 50 to 20 takes 1 s. Equal values give 0.
float HardCurrencyDisplay::CountDuration(double from, double to) {
  const float d = std::fabs(static_cast<float>(to) - static_cast<float>(from));
  return d >= 10.0f ? 1.0f : d * 0.1f;
}

std::string HardCurrencyDisplay::Format(double value) {
  return engine::FormatNumber(value, "G");
}

engine::Routine HardCurrencyDisplay::CountUp(double oldValue, double newValue) {
  co_await engine::NextFrame{};
  Show(oldValue);
  const float duration = CountDuration(oldValue, newValue);
  const auto from = static_cast<float>(oldValue);
  const auto span = static_cast<float>(newValue) - from;
  float t = 0;
  // A duration of 0 skips the loop, so the division by it is not reached.
  while (t < duration) {
    // Cuts the fraction to keep whole numbers on screen: from 3 to 7 at t = 0.25 of 0.4 s, 5.5 is
    // shown as 5.
    Show(std::trunc(from + span * t / duration));
    co_await engine::NextFrame{};
    t += static_cast<float>(engine::Time::DeltaTime());
  }
  // Writes the double itself: the float steps above hold every whole number exactly only up to
  // 16,777,216.
  Show(newValue);
  co_await engine::NextFrame{};
}

void HardCurrencyDisplay::Show(double value) {
  if (hardCurrencyDisplayText) hardCurrencyDisplayText->SetText(Format(value));
}

}  // namespace Orlin::UI
