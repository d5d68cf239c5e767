#pragma once
// Carries work from any thread to the main thread. The frame loop calls RunPending once at the
// start of each frame.

#include <cstddef>
#include <functional>

namespace engine {

class MainThreadQueue {
 public:
  MainThreadQueue() = delete;

  // Any thread. An empty function is ignored.
  static void Post(std::function<void()> action);
  // Main thread. Runs, in order, the actions queued before the call (actions they queue wait for
  // the next call). An action that throws is logged at the Exception level and the others still
  // run. Returns the number of actions run.
  static std::size_t RunPending();
  // Actions waiting to run.
  static std::size_t PendingCount();

  // True on the main thread: the thread that loaded the engine until SetMainThread is called.
  static bool IsMainThread();
  static void SetMainThread();
};

}  // namespace engine
