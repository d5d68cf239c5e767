#pragma once
// The frame clock: scaled and unscaled deltas, game time, the fixed step and the time scale. The
// frame loop drives it (BeginFrame, BeginFixedStep/EndFixedStep); everyone else reads it. Main
// thread only.

#include <cstdint>

namespace engine {

class Time {
 public:
  Time() = delete;

  // Scaled frame delta; FixedDeltaTime() while inside a fixed step.
  static double DeltaTime();
  static double UnscaledDeltaTime();
  // Scaled game time since start; the fixed time while inside a fixed step.
  static double TimeSinceStart();
  static double UnscaledTime();
  static double FixedDeltaTime();
  static double FixedTime();
  static double TimeScale();
  static double MaximumDeltaTime();
  static std::int64_t FrameCount();
  static bool InFixedTimeStep();
  // The scaled game time since start as of the current frame's start. The one reading that any
  // thread may take (the others are the main thread's).
  static double FrameTimeFromAnyThread();
  // Clocks::Real().SecondsSinceStartup().
  static double RealtimeSinceStartup();
  static int TargetFrameRate();

  // A negative (or not-a-number) scale logs an error and is ignored.
  static void SetTimeScale(double scale);
  // A step that is not positive logs an error and is ignored.
  static void SetFixedDeltaTime(double seconds);
  // A maximum that is not positive logs an error and is ignored.
  static void SetMaximumDeltaTime(double seconds);
  static void SetTargetFrameRate(int framesPerSecond);

  // Frame loop only. Clamps the delta to [0, MaximumDeltaTime], sets the deltas, advances the
  // times and counts the frame.
  static void BeginFrame(double unscaledDelta);
  // Frame loop only. True (and FixedTime advanced, in-fixed-step set) when another fixed step is
  // due: FixedTime + FixedDeltaTime <= the frame's game time. Call EndFixedStep after each step.
  static bool BeginFixedStep();
  static void EndFixedStep();
  // True when a wait due at `due` is over at `now`. Sums of frame deltas fall a hair short of
  // the exact sum by rounding (sixty frames of 1/60 s add up to just under 1 s), so a time
  // within a tolerance of the due time counts as reached. Every timed wait and the fixed step
  // use it.
  static bool IsDue(double now, double due);
  // Every value back to its default (engine start, tests).
  static void Reset();
};

}  // namespace engine
