#pragma once
// Scheduler bookkeeping of one started routine (internal to the routine sources).

#include <coroutine>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "engine/core/routine.h"

namespace engine::detail {

enum class RoutineStatus : int { Running, Finished, Failed, Stopped };

struct RoutineState {
  RoutineScheduler* owner = nullptr;
  std::coroutine_handle<RoutinePromise> coroutine;
  const void* host = nullptr;
  RoutineStatus status = RoutineStatus::Running;
  // Inside a step of this routine (or its wait predicate): its coroutine and predicate are
  // released only once that returns.
  bool executing = false;

  // The current wait. Kind::None here means "resume in the next Update pass" (the routine it
  // waited on was stopped).
  WaitRequest::Kind kind = WaitRequest::Kind::None;
  std::int64_t waitFrame = 0;  // frame in which the wait began
  std::uint64_t waitPass = 0;  // scheduler pass in which the wait began
  double due = 0.0;            // Seconds, SecondsRealtime
  std::function<bool()> predicate;
  std::shared_ptr<AsyncOperation> operation;
  std::shared_ptr<RoutineState> awaited;  // Handle: the routine waited on
  std::shared_ptr<RoutineState> child;    // Nested: the child run by this routine

  std::weak_ptr<RoutineState> parent;                // set on a nested child
  std::vector<std::weak_ptr<RoutineState>> waiters;  // routines awaiting this one's handle
};

}  // namespace engine::detail
