// A phase hook for engine services that run every frame once in use (web requests and asset loads
// at the frame start, the UI's input and layout phases). The hook is added on first use and again
// after every engine reset (which drops the phase hooks); the reset also runs the service's own
// reset callback.
#pragma once

#include <functional>

#include "engine/core/engine.h"

namespace engine {

class FramePump {
 public:
  // `pump` runs in every frame's FrameStart phase once the pump is in use; `reset` runs when the
  // engine is reset. Meant for objects that live for the whole run (never destroyed).
  FramePump(std::function<void()> pump, std::function<void()> reset);
  // The same in another phase of the frame.
  FramePump(FramePhase phase, std::function<void()> pump, std::function<void()> reset = {});
  FramePump(const FramePump&) = delete;
  FramePump& operator=(const FramePump&) = delete;
  // Makes sure the hook runs from the next frame on.
  void Use();

 private:
  FramePhase phase_;
  std::function<void()> pump_;
  bool hooked_ = false;
};

}  // namespace engine
