/*
 * Registers a per-frame callback at most once between engine resets, using a flag that Use sets
 * and the reset hook clears.
 */
#include "engine/core/frame_pump.h"

namespace engine {

FramePump::FramePump(std::function<void()> pump, std::function<void()> reset)
    : FramePump(FramePhase::FrameStart, std::move(pump), std::move(reset)) {}

FramePump::FramePump(FramePhase phase, std::function<void()> pump, std::function<void()> reset)
    : phase_(phase), pump_(std::move(pump)) {
  Engine::AddResetHook([this, reset = std::move(reset)] {
    // Cleared before the callback, so a Use call made inside reset is not ignored.
    hooked_ = false;
    if (reset) reset();
  });
}

void FramePump::Use() {
  if (hooked_) return;
  hooked_ = true;
  Engine::AddPhaseHook(phase_, [this] { pump_(); });
}

}  // namespace engine
