// Count-up animations: a number runs from a start value to a target over real time, reported
// every frame, after an optional delay on scaled game time. Each runs as a Tasklet the caller may
// pause or kill (a killed count stops at the next frame without its completion callback). The
// counts run down as well when the target is below the start.
#pragma once

#include <functional>
#include <memory>

#include "engine/core/routine.h"
#include "foundation/jobs/tasklet.h"

namespace Quarn {

class CounterUtility {
 public:
  using IntUpdate = std::function<void(int)>;
  using FloatUpdate = std::function<void(float)>;
  using Callback = std::function<void()>;

  // `speed` units per second.
  static std::shared_ptr<Tasklet> StartCountUp(int value, int target, float speed, float delay = 0,
                                               IntUpdate onUpdate = nullptr,
                                               Callback onStart = nullptr,
                                               Callback onComplete = nullptr);
  // Finishes in `time` seconds.
  static std::shared_ptr<Tasklet> StartCountUpTime(int value, int target, float time,
                                                   float delay = 0, IntUpdate onUpdate = nullptr,
                                                   Callback onStart = nullptr,
                                                   Callback onComplete = nullptr);
  static std::shared_ptr<Tasklet> StartFloatCountUp(float value, float target, float speed,
                                                    float delay = 0, FloatUpdate onUpdate = nullptr,
                                                    Callback onStart = nullptr,
                                                    Callback onComplete = nullptr);
  static std::shared_ptr<Tasklet> StartFloatCountUpByTime(float value, float target, float time,
                                                          float delay = 0,
                                                          FloatUpdate onUpdate = nullptr,
                                                          Callback onStart = nullptr,
                                                          Callback onComplete = nullptr);

 private:
  static engine::Routine StartIntCountUpInternal(int value, int target, float speed, float delay,
                                                 IntUpdate onUpdate, Callback onStart,
                                                 Callback onComplete);
  static engine::Routine StartFloatCountInternal(float value, float target, float speed,
                                                 float delay, FloatUpdate onUpdate,
                                                 Callback onStart, Callback onComplete);
};

}  // namespace Quarn
