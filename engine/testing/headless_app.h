// The headless harness tests build on: a fresh engine on manual clocks, stepped by hand. While
// it lives, log messages are captured (and kept off standard error). Constructing it resets
// Time, scenes, the routine scheduler, phase hooks and timed calls; destroying it tears the
// world down again (without hooks) and puts the system clocks back.
#pragma once

#include <cstdint>
#include <memory>

#include "engine/core/clocks.h"
#include "engine/testing/log_capture.h"

namespace engine {

class HeadlessApp {
 public:
  // 2020-01-01T00:00:00 UTC in 100-ns ticks: where the manual wall clock starts.
  static constexpr std::int64_t kStartUtcTicks = 637134336000000000;
  static constexpr double kDefaultDelta = 1.0 / 60.0;

  HeadlessApp();
  ~HeadlessApp();
  HeadlessApp(const HeadlessApp&) = delete;
  HeadlessApp& operator=(const HeadlessApp&) = delete;

  // Steps `frames` frames of `delta` seconds each; the real and wall clocks advance with them.
  void Step(int frames = 1, double delta = kDefaultDelta);
  // Steps whole frames of `delta` until at least `seconds` of unscaled time have passed.
  void AdvanceSeconds(double seconds, double delta = kDefaultDelta);

  ManualRealClock& RealClock() { return *real_; }
  ManualWallClock& WallClock() { return *wall_; }
  LogCapture& Log() { return log_; }

 private:
  std::shared_ptr<ManualRealClock> real_;
  std::shared_ptr<ManualWallClock> wall_;
  LogCapture log_;
};

}  // namespace engine
