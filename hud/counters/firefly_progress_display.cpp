/*
 * Writes firefly progress and its reward into two HUD texts and drives their pop-up through
 * animator triggers. On awake it hands itself to the firefly manager, which can then reach it
 * through the Show interface.
 */
#include "hud/counters/firefly_progress_display.h"

#include <string>

#include "backend/formatting/currency_utilities.h"
#include "engine/anim/animator.h"
#include "engine/ui/text/text.h"
#include "world/fireflies/fireflies_manager.h"
#include "world/zen/zen_mode_manager.h"

ORLIN_CLASS(Orlin::UI::FireflyProgressDisplay, "Orlin.UI.FireflyProgressDisplay")

namespace Orlin::UI {

void FireflyProgressDisplay::Reflect(engine::ClassBuilder<FireflyProgressDisplay>& b) {
  ORLIN_FIELDS(b, animator, progressText, rewardAmountText)
}

void FireflyProgressDisplay::OnCachedAwake() {
  Initialize();
}

void FireflyProgressDisplay::Initialize() {
  // Keeps a repeated call from subscribing to the zen event a second time.
  if (isInitialized) return;
  isInitialized = true;
  zenModeToggled_ = GameLogic::ZenModeManager::Instance().OnZenModeToggled.Subscribe(
      this, &FireflyProgressDisplay::HandleZenModeToggled);
  GameLogic::FirefliesManager::Instance().SetProgressDisplay(this);
}

void FireflyProgressDisplay::OnDestroy() {
  zenModeToggled_.Reset();
  // Exists is asked before Instance, and the registration is cleared only if it still points here,
  // so a display registered later keeps its place.
  if (GameLogic::FirefliesManager::Exists() &&
      GameLogic::FirefliesManager::Instance().ProgressDisplay() == this)
    GameLogic::FirefliesManager::Instance().SetProgressDisplay(nullptr);
}

void FireflyProgressDisplay::Show(int collectedAmound, int maxAmount, double reward) {
  if (progressText)
    progressText->SetText(std::to_string(collectedAmound) + "/" + std::to_string(maxAmount));
  if (rewardAmountText) rewardAmountText->SetText(CurrencyUtilities::CurrencyToString(reward));
  Trigger(kShowTrigger);
}

// The flag is ignored: entering and leaving zen mode both reset the animation.
void FireflyProgressDisplay::HandleZenModeToggled(bool) {
  Trigger(kResetTrigger);
}

// Clearing before setting leaves one freshly set trigger whatever its earlier state. Without an
// animator the texts are still written.
void FireflyProgressDisplay::Trigger(const char* trigger) {
  engine::Animator* a = animator.Get();
  if (!a) return;
  a->ResetTrigger(trigger);
  a->SetTrigger(trigger);
}

}  // namespace Orlin::UI
