#pragma once
// Runs routines: starts them (the first step runs inside Start), resumes each in the frame phase
// its wait belongs to, and stops them with their host. Stopping a host's routines costs what
// that host has. Main thread only.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

#include "engine/core/routine.h"

namespace engine {

class RoutineScheduler {
 public:
  RoutineScheduler();
  RoutineScheduler(const RoutineScheduler&) = delete;
  RoutineScheduler& operator=(const RoutineScheduler&) = delete;
  ~RoutineScheduler();  // stops everything

  // The engine's scheduler (never destroyed, so routines left at exit are not torn down during
  // static destruction).
  static RoutineScheduler& Main();

  // Runs the first step inside the call. An empty routine gives an empty handle. The handle
  // tests not running when the routine ended in its first step.
  RoutineHandle Start(Routine routine, const void* host);
  // Stops the routine and the nested routines it awaits; it never resumes. Routines waiting on
  // its handle resume in the next Update phase. Safe from inside the routine's own step: its
  // coroutine is destroyed when the step returns.
  void Stop(const RoutineHandle& handle);
  void StopAll(const void* host);
  // Resumes the routines due in this phase. A routine whose wait began during this pass (for
  // example one started by another routine) is not resumed again in it.
  void Run(RoutinePhase phase);
  // Running routines (nested children count) of one host, and of every host.
  std::size_t CountFor(const void* host) const;
  std::size_t Count() const;
  // Stops everything (engine shutdown, tests).
  void Clear();

 private:
  using StatePtr = std::shared_ptr<detail::RoutineState>;

  void Drive(StatePtr state);
  StatePtr StepOnce(StatePtr state);
  StatePtr Schedule(const StatePtr& state);
  StatePtr Finish(const StatePtr& state);
  void FailChain(const StatePtr& state, std::exception_ptr error);
  void End(detail::RoutineState& state, int status);
  void StopState(detail::RoutineState& state);
  bool IsDue(const StatePtr& state, RoutinePhase phase, std::int64_t frame);
  void Compact();
  void NoteEnded(const detail::RoutineState& s);
  static bool MayBeDue(const detail::RoutineState& s, RoutinePhase phase, std::int64_t frame);
  void AddToHost(const StatePtr& state);

  std::vector<StatePtr> entries_;
  // Each host's routines (nested children included), so that stopping a host's routines costs
  // what it has, not what every host has. Ended entries are pruned as the list grows.
  std::unordered_map<const void*, std::vector<std::weak_ptr<detail::RoutineState>>> hosts_;
  std::uint64_t pass_ = 0;
  int iterating_ = 0;
  bool mayCompact_ = false;  // a routine ended since the last compaction
};

}  // namespace engine
