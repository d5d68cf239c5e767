#include "engine/core/frame_pump.h"

#include "engine/core/engine.h"

namespace engine {

FramePump::FramePump(std::function<void()> pump, std::function<void()> reset)
    : pump_(std::move(pump)) {
  Engine::AddResetHook([this, reset = std::move(reset)] {
    hooked_ = false;
    if (reset) reset();
  });
}

void FramePump::Use() {
  if (hooked_) return;
  hooked_ = true;
  Engine::AddPhaseHook(FramePhase::FrameStart, [this] { pump_(); });
}

}  // namespace engine
