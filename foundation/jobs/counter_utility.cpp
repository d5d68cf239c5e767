/*
 * Runs a number towards its target in a coroutine, once per frame, for int and for float. The
 * variants that take a duration turn it into a speed and call the variants that take a speed,
 * which wrap the coroutine in a Tasklet. Each coroutine waits out the delay, calls onStart,
 * reports values worked out from the share of time passed, and ends with onComplete. Since a value
 * is never built from the one before, rounding errors do not add up.
 */
#include "foundation/jobs/counter_utility.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <utility>

#include "engine/core/time.h"
#include "engine/runtime/rounding.h"

namespace Quarn {

namespace {

// Progress from 0 to 1; NaN (an infinite total) counts as 0.
double Progress(double elapsed, double total) {
  const double t = elapsed / total;
  // The last frame usually overshoots, say 1.02 s of 1 s, and the clamp turns that into exactly 1.
  // NaN is tested first because clamp would let it through.
  return std::isnan(t) ? 0.0 : std::clamp(t, 0.0, 1.0);
}

}  // namespace

std::shared_ptr<Tasklet> CounterUtility::StartCountUp(int value, int target, float speed,
                                                      float delay, IntUpdate onUpdate,
                                                      Callback onStart, Callback onComplete) {
  return Tasklet::Create(StartIntCountUpInternal(value, target, speed, delay, std::move(onUpdate),
                                                 std::move(onStart), std::move(onComplete)));
}

std::shared_ptr<Tasklet> CounterUtility::StartCountUpTime(int value, int target, float time,
                                                          float delay, IntUpdate onUpdate,
                                                          Callback onStart, Callback onComplete) {
  // From 0 to 100 in 2 s gives 50 per second. The difference is taken in long long because that of
  // two ints can overflow.
  const float speed = static_cast<float>(std::abs(static_cast<long long>(target) - value)) / time;
  return StartCountUp(value, target, speed, delay, std::move(onUpdate), std::move(onStart),
                      std::move(onComplete));
}

std::shared_ptr<Tasklet> CounterUtility::StartFloatCountUp(float value, float target, float speed,
                                                           float delay, FloatUpdate onUpdate,
                                                           Callback onStart, Callback onComplete) {
  return Tasklet::Create(StartFloatCountInternal(value, target, speed, delay, std::move(onUpdate),
                                                 std::move(onStart), std::move(onComplete)));
}

std::shared_ptr<Tasklet> CounterUtility::StartFloatCountUpByTime(float value, float target,
                                                                 float time, float delay,
                                                                 FloatUpdate onUpdate,
                                                                 Callback onStart,
                                                                 Callback onComplete) {
  return StartFloatCountUp(value, target, std::abs(target - value) / time, delay,
                           std::move(onUpdate), std::move(onStart), std::move(onComplete));
}

engine::Routine CounterUtility::StartIntCountUpInternal(int value, int target, float speed,
                                                        float delay, IntUpdate onUpdate,
                                                        Callback onStart, Callback onComplete) {
  co_await engine::WaitForSeconds{delay};
  if (onStart) onStart();
  // Kept apart because `value` is overwritten below; as a double it also keeps `target - start`
  // from overflowing.
  const double start = value;
  const double total = static_cast<double>(std::abs(static_cast<long long>(target) - value)) /
                       static_cast<double>(speed);
  double elapsed = 0.0;
  // When value and target are equal the loop is skipped, so onStart and onComplete run with no
  // update between them.
  while (total > elapsed) {
    elapsed += engine::Time::UnscaledDeltaTime();
    const double t = Progress(elapsed, total);
    // Halves go to the even neighbour: 2.5 becomes 2 and 3.5 becomes 4.
    value = static_cast<int>(engine::RoundHalfToEven(start + (target - start) * t));
    if (onUpdate) onUpdate(value);
    // Rounding can reach the target early: from 0 to 10, anything above 9.5 already gives 10.
    // Leaving here avoids reporting it again and runs onComplete in the same frame.
    if (value == target) break;
    co_await engine::NextFrame{};
  }
  if (onComplete) onComplete();
}

engine::Routine CounterUtility::StartFloatCountInternal(float value, float target, float speed,
                                                        float delay, FloatUpdate onUpdate,
                                                        Callback onStart, Callback onComplete) {
  co_await engine::WaitForSeconds{delay};
  if (onStart) onStart();
  const float start = value;
  const float total = std::abs(target - value) / speed;
  float elapsed = 0.0f;
  while (elapsed < total) {
    elapsed += static_cast<float>(engine::Time::UnscaledDeltaTime());
    const auto t = static_cast<float>(Progress(elapsed, total));
    if (onUpdate) onUpdate(start + (target - start) * t);
    // Also reached after the last update, so here onComplete comes a frame later than that update.
    co_await engine::NextFrame{};
  }
  if (onComplete) onComplete();
}

}  // namespace Quarn
