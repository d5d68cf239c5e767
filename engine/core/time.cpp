/*
 * Keeps one set of clock values that the frame loop advances and the getters read. BeginFrame
 * clamps the real delta, scales it and adds it to game time; BeginFixedStep then lets fixed time
 * catch up in equal steps until it returns false. The state is plain unlocked data, and just the
 * frame's game time is also published through an atomic.
 */
#include "engine/core/time.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <string>

#include "engine/core/clocks.h"
#include "engine/core/log.h"

namespace engine {

namespace {

struct TimeState {
  double deltaTime = 0.0;
  double unscaledDeltaTime = 0.0;
  double timeSinceStart = 0.0;
  double unscaledTime = 0.0;
  double fixedDeltaTime = 0.02;
  double fixedTime = 0.0;
  double timeScale = 1.0;
  double maximumDeltaTime = 1.0 / 3.0;
  std::int64_t frameCount = 0;
  bool inFixedTimeStep = false;
  int targetFrameRate = -1;
};

TimeState g_time;
// The frame's scaled game time, published for other threads.
std::atomic<double> g_frameTime{0.0};

// Rounding drift allowed between summed frame deltas and a due time: absolute near zero,
// relative for long runs (far below a frame either way). 0.1 s of frames gives five 0.02 s fixed
// steps, sixty 1/60 s frames a one-second wait.
constexpr double kDueTolerance = 1e-9;
constexpr double kDueRelativeTolerance = 1e-12;

}  // namespace

double Time::DeltaTime() {
  return g_time.inFixedTimeStep ? g_time.fixedDeltaTime : g_time.deltaTime;
}
double Time::UnscaledDeltaTime() {
  return g_time.unscaledDeltaTime;
}
double Time::TimeSinceStart() {
  return g_time.inFixedTimeStep ? g_time.fixedTime : g_time.timeSinceStart;
}
double Time::UnscaledTime() {
  return g_time.unscaledTime;
}
double Time::FixedDeltaTime() {
  return g_time.fixedDeltaTime;
}
double Time::FixedTime() {
  return g_time.fixedTime;
}
double Time::TimeScale() {
  return g_time.timeScale;
}
double Time::MaximumDeltaTime() {
  return g_time.maximumDeltaTime;
}
std::int64_t Time::FrameCount() {
  return g_time.frameCount;
}
bool Time::InFixedTimeStep() {
  return g_time.inFixedTimeStep;
}
double Time::RealtimeSinceStartup() {
  return Clocks::Real().SecondsSinceStartup();
}
int Time::TargetFrameRate() {
  return g_time.targetFrameRate;
}

void Time::SetTimeScale(double scale) {
  // The negated comparison also rejects not-a-number, which compares false with everything. Zero
  // is accepted: game time stands still while unscaled time goes on.
  if (!(scale >= 0.0) || std::isinf(scale)) {
    Debug::LogError("Time scale must be a finite value of 0 or more, got " + std::to_string(scale));
    return;
  }
  g_time.timeScale = scale;
}

void Time::SetFixedDeltaTime(double seconds) {
  if (!(seconds > 0.0) || std::isinf(seconds)) {
    Debug::LogError("Fixed delta time must be a finite value above 0, got " +
                    std::to_string(seconds));
    return;
  }
  g_time.fixedDeltaTime = seconds;
}

void Time::SetMaximumDeltaTime(double seconds) {
  if (!(seconds > 0.0)) {
    Debug::LogError("Maximum delta time must be above 0, got " + std::to_string(seconds));
    return;
  }
  g_time.maximumDeltaTime = seconds;
}

void Time::SetTargetFrameRate(int framesPerSecond) {
  g_time.targetFrameRate = framesPerSecond;
}

void Time::BeginFrame(double unscaledDelta) {
  if (!(unscaledDelta > 0.0)) unscaledDelta = 0.0;  // also not-a-number
  // Clamping before scaling limits the fixed steps a long stall can cause: at most 1/3 s at scale
  // 1 with 0.02 s steps is 16 or 17 steps.
  unscaledDelta = std::min(unscaledDelta, g_time.maximumDeltaTime);
  g_time.inFixedTimeStep = false;
  g_time.unscaledDeltaTime = unscaledDelta;
  g_time.deltaTime = unscaledDelta * g_time.timeScale;
  g_time.timeSinceStart += g_time.deltaTime;
  g_time.unscaledTime += unscaledDelta;
  ++g_time.frameCount;
  // Relaxed order is enough, since readers take this one number and infer nothing about other data
  // from it.
  g_frameTime.store(g_time.timeSinceStart, std::memory_order_relaxed);
}

bool Time::IsDue(double now, double due) {
  // The relative part takes over above 1000 s: at 10000 s the tolerance is 1e-8 s.
  return now + std::max(kDueTolerance, std::abs(due) * kDueRelativeTolerance) >= due;
}

bool Time::BeginFixedStep() {
  // Time too short for a step stays as the gap between the two clocks. At game time 0.05 s with
  // 0.02 s steps, two steps run and 0.01 s carries over to the next frame.
  if (!IsDue(g_time.timeSinceStart, g_time.fixedTime + g_time.fixedDeltaTime)) {
    g_time.inFixedTimeStep = false;
    return false;
  }
  // Advanced before the step's code runs, so that code sees the time at the end of its step.
  g_time.fixedTime += g_time.fixedDeltaTime;
  g_time.inFixedTimeStep = true;
  return true;
}

void Time::EndFixedStep() {
  g_time.inFixedTimeStep = false;
}

double Time::FrameTimeFromAnyThread() {
  return g_frameTime.load(std::memory_order_relaxed);
}

void Time::Reset() {
  g_time = TimeState{};
  g_frameTime.store(0.0, std::memory_order_relaxed);
}

}  // namespace engine
