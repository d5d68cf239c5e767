/*
 * Adds a phase callback at most once between engine resets; a reset clears the flag, so the next
 * Use() adds it again.
 */
#include "engine/ui/ui_phase_hook.h"

namespace engine {

UiPhaseHook::UiPhaseHook(FramePhase phase, std::function<void()> run, std::function<void()> reset)
    : phase_(phase), run_(std::move(run)) {
  // Both hooks capture `this`, so the object must outlive them.
  Engine::AddResetHook([this, reset = std::move(reset)] {
    hooked_ = false;
    if (reset) reset();
  });
}

void UiPhaseHook::Use() {
  if (hooked_) return;
  hooked_ = true;
  Engine::AddPhaseHook(phase_, [this] { run_(); });
}

}  // namespace engine
