/*
 * Hands closures from any thread to whichever thread calls RunPending, through one vector guarded
 * by a mutex. Post appends to it, and RunPending swaps the whole vector out under the lock and
 * runs the actions after unlocking. The shared state is created during static initialisation,
 * which records the loading thread's id for IsMainThread until SetMainThread replaces it.
 */
#include "engine/core/main_thread_queue.h"

#include <atomic>
#include <mutex>
#include <thread>
#include <vector>

#include "engine/core/log.h"

namespace engine {

namespace {

struct QueueState {
  std::mutex mutex;
  std::vector<std::function<void()>> pending;
  std::atomic<std::thread::id> mainThread{std::this_thread::get_id()};
};

// Never destroyed: worker threads may post while the program exits.
QueueState& State() {
  static QueueState& state = *new QueueState();
  return state;
}

// Made while the engine loads, on the thread that loads it.
[[maybe_unused]] const bool kMainThreadRecorded = (State(), true);

}  // namespace

void MainThreadQueue::Post(std::function<void()> action) {
  if (!action) return;
  QueueState& state = State();
  std::lock_guard lock(state.mutex);
  state.pending.push_back(std::move(action));
}

std::size_t MainThreadQueue::RunPending() {
  QueueState& state = State();
  std::vector<std::function<void()>> batch;
  {
    // The mutex is not recursive, so it covers only the swap: holding it while actions run would
    // deadlock an action that calls Post.
    std::lock_guard lock(state.mutex);
    batch.swap(state.pending);
  }
  for (auto& action : batch) {
    try {
      action();
    } catch (...) {
      Debug::LogException(std::current_exception());
    }
  }
  // Actions that threw are counted too.
  return batch.size();
}

std::size_t MainThreadQueue::PendingCount() {
  QueueState& state = State();
  std::lock_guard lock(state.mutex);
  return state.pending.size();
}

bool MainThreadQueue::IsMainThread() {
  return State().mainThread.load() == std::this_thread::get_id();
}

void MainThreadQueue::SetMainThread() {
  State().mainThread.store(std::this_thread::get_id());
}

}  // namespace engine
