// A phase hook that an engine service adds on first use and again after every engine reset
// (a reset drops all phase hooks).
#pragma once

#include <functional>

#include "engine/core/engine.h"

namespace engine {

class UiPhaseHook {
 public:
  UiPhaseHook(FramePhase phase, std::function<void()> run, std::function<void()> reset = {});
  UiPhaseHook(const UiPhaseHook&) = delete;
  UiPhaseHook& operator=(const UiPhaseHook&) = delete;
  void Use();

 private:
  FramePhase phase_;
  std::function<void()> run_;
  bool hooked_ = false;
};

}  // namespace engine
