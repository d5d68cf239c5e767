#pragma once
// Routines: C++20 coroutines that a scheduler resumes step by step on a host (a script).
//
//   engine::Routine Blink() {
//     for (;;) {
//       co_await engine::WaitForSeconds{0.5};
//       Toggle();
//     }
//   }
//   RoutineScheduler::Main().Start(Blink(), this);
//
// Each co_await hands a wait request to whoever drives the routine (the scheduler, or a job
// wrapper stepping it by hand with Routine::Step and handing the request on with co_await):
//   NextFrame{}                  the Update phase of the next frame
//   WaitForSeconds{s}            scaled game time (frozen at time scale 0), checked in Update;
//                                never before the next frame, even for 0 s
//   WaitForSecondsRealtime{s}    real time since start-up, checked in Update, from the next frame
//   WaitForEndOfFrame{}          the EndOfFrame phase of this frame (after rendering); of the next
//                                frame when awaited during EndOfFrame
//   WaitForFixedUpdate{}         after the next fixed step (the FixedUpdate phase)
//   WaitUntil{f} / WaitWhile{f}  f tested once per frame in Update, first on the next frame
//   co_await Routine             nested: the child's first step runs at once; the parent resumes
//                                in the very step in which the child ends
//   co_await RoutineHandle       waits for an already started routine (at once if it has ended)
//   co_await shared_ptr<AsyncOperation>   until it is done (at once if done), checked in Update
//
// An exception escaping a step is logged once (Exception) and ends the routine together with
// every parent awaiting it as a nested routine; routines waiting on its handle resume.

#include <coroutine>
#include <cstdint>
#include <exception>
#include <functional>
#include <memory>
#include <optional>
#include <utility>

#include "engine/core/block_pool.h"
#include "engine/core/routine_async_operation.h"

namespace engine {

class RoutinePromise;
class RoutineScheduler;
class WaitRequest;
namespace detail {
struct RoutineState;
}

enum class RoutinePhase { FixedUpdate, Update, EndOfFrame };

// A handle to a started routine.
class RoutineHandle {
 public:
  RoutineHandle() = default;

  // True until the routine ends (finishes, fails or is stopped).
  bool IsRunning() const;
  // True when the handle refers to a started routine, running or not.
  explicit operator bool() const { return state_ != nullptr; }
  friend bool operator==(const RoutineHandle& a, const RoutineHandle& b) {
    return a.state_ == b.state_;
  }

  // Awaitable in a routine: resumes when the routine has ended.
  bool await_ready() const noexcept { return false; }
  void await_suspend(std::coroutine_handle<RoutinePromise> awaiting) const;
  void await_resume() const noexcept {}

 private:
  friend class RoutineScheduler;
  explicit RoutineHandle(std::shared_ptr<detail::RoutineState> state) : state_(std::move(state)) {}
  std::shared_ptr<detail::RoutineState> state_;
};

// The coroutine return type. A Routine owns its coroutine until a scheduler starts it (or a
// parent awaits it); an unstarted Routine destroys its coroutine. The body does not run until
// then.
class Routine {
 public:
  using promise_type = RoutinePromise;

  Routine() = default;
  Routine(Routine&& other) noexcept;
  Routine& operator=(Routine&& other) noexcept;
  Routine(const Routine&) = delete;
  Routine& operator=(const Routine&) = delete;
  ~Routine();

  // Holds a coroutine.
  explicit operator bool() const { return static_cast<bool>(handle_); }
  // No coroutine, or it has run to its end.
  bool Done() const;

  // Steps the routine by hand (for job wrappers): runs it to its next wait and returns that
  // request, or nullopt when it has ended (also when empty). An exception escaping the step is
  // rethrown here. Hand the request on from a named object:
  //   WaitRequest& next = *request; co_await next;
  // (GCC 12 tries to copy the move-only request in `co_await *request`.)
  std::optional<WaitRequest> Step();

  // Awaitable in a routine: runs this routine as a nested child of the awaiting one.
  bool await_ready() const noexcept { return false; }
  void await_suspend(std::coroutine_handle<RoutinePromise> awaiting);
  void await_resume() const noexcept {}

 private:
  friend class RoutinePromise;
  friend class RoutineScheduler;
  friend class WaitRequest;
  explicit Routine(std::coroutine_handle<RoutinePromise> handle) : handle_(handle) {}
  std::coroutine_handle<RoutinePromise> Release() { return std::exchange(handle_, {}); }

  std::coroutine_handle<RoutinePromise> handle_;
};

// What a routine waits for. Awaiting a request in a routine hands it on to the driver of that
// routine (the request is consumed); an empty request resumes at once.
class WaitRequest {
 public:
  enum class Kind : std::uint8_t {
    None,
    NextFrame,
    Seconds,
    SecondsRealtime,
    EndOfFrame,
    FixedUpdate,
    Until,
    While,
    Handle,
    Nested,
    Async,
  };

  WaitRequest() = default;
  WaitRequest(WaitRequest&&) noexcept = default;
  WaitRequest& operator=(WaitRequest&&) noexcept = default;

  static WaitRequest NextFrame() { return WaitRequest(Kind::NextFrame); }
  static WaitRequest Seconds(double seconds, bool realtime);
  static WaitRequest EndOfFrame() { return WaitRequest(Kind::EndOfFrame); }
  static WaitRequest FixedUpdate() { return WaitRequest(Kind::FixedUpdate); }
  static WaitRequest Until(std::function<bool()> predicate);
  static WaitRequest While(std::function<bool()> predicate);
  static WaitRequest ForHandle(RoutineHandle handle);
  static WaitRequest ForRoutine(Routine child);
  static WaitRequest ForOperation(std::shared_ptr<AsyncOperation> operation);

  Kind GetKind() const { return kind_; }
  double WaitSeconds() const { return seconds_; }

  // For a driver that serves a request itself (a job wrapper that must see a nested routine's
  // exception): moves the nested routine (Nested) or the predicate (Until, While) out, leaving
  // an empty request. Other kinds give an empty result and stay as they are.
  Routine TakeRoutine();
  std::function<bool()> TakePredicate();

  bool await_ready() const noexcept { return false; }
  void await_suspend(std::coroutine_handle<RoutinePromise> awaiting);
  void await_resume() const noexcept {}

 private:
  friend class RoutineScheduler;
  explicit WaitRequest(Kind kind) : kind_(kind) {}

  Kind kind_ = Kind::None;
  double seconds_ = 0.0;
  std::function<bool()> predicate_;
  RoutineHandle handle_;
  Routine nested_;
  std::shared_ptr<AsyncOperation> operation_;
};

class RoutinePromise {
 public:
  Routine get_return_object() noexcept {
    return Routine(std::coroutine_handle<RoutinePromise>::from_promise(*this));
  }
  std::suspend_always initial_suspend() const noexcept { return {}; }
  std::suspend_always final_suspend() const noexcept { return {}; }
  void return_void() const noexcept {}
  void unhandled_exception() noexcept { exception_ = std::current_exception(); }
  // Frames come from the thread's block pool: routines started every frame allocate nothing.
  static void* operator new(std::size_t size) { return detail::BlockPool::Allocate(size); }
  static void operator delete(void* frame, std::size_t size) noexcept {
    detail::BlockPool::Free(frame, size);
  }

 private:
  friend class Routine;
  friend class RoutineScheduler;
  friend class WaitRequest;
  friend class RoutineHandle;
  friend struct NextFrame;
  friend struct WaitForSeconds;
  friend struct WaitForSecondsRealtime;
  friend struct WaitForEndOfFrame;
  friend struct WaitForFixedUpdate;
  friend struct WaitUntil;
  friend struct WaitWhile;
  friend struct AsyncOperationAwaiter;

  WaitRequest request_;
  std::exception_ptr exception_;
};

struct NextFrame {
  bool await_ready() const noexcept { return false; }
  void await_suspend(std::coroutine_handle<RoutinePromise> awaiting) const;
  void await_resume() const noexcept {}
};

// One object may be awaited again and again (a cached wait); awaiting allocates nothing.
struct WaitForSeconds {
  explicit WaitForSeconds(double s) : seconds(s) {}
  double seconds;
  bool await_ready() const noexcept { return false; }
  void await_suspend(std::coroutine_handle<RoutinePromise> awaiting) const;
  void await_resume() const noexcept {}
};

struct WaitForSecondsRealtime {
  explicit WaitForSecondsRealtime(double s) : seconds(s) {}
  double seconds;
  bool await_ready() const noexcept { return false; }
  void await_suspend(std::coroutine_handle<RoutinePromise> awaiting) const;
  void await_resume() const noexcept {}
};

struct WaitForEndOfFrame {
  bool await_ready() const noexcept { return false; }
  void await_suspend(std::coroutine_handle<RoutinePromise> awaiting) const;
  void await_resume() const noexcept {}
};

struct WaitForFixedUpdate {
  bool await_ready() const noexcept { return false; }
  void await_suspend(std::coroutine_handle<RoutinePromise> awaiting) const;
  void await_resume() const noexcept {}
};

// A predicate that throws counts as an exception escaping the routine.
struct WaitUntil {
  explicit WaitUntil(std::function<bool()> p) : predicate(std::move(p)) {}
  std::function<bool()> predicate;
  bool await_ready() const noexcept { return false; }
  void await_suspend(std::coroutine_handle<RoutinePromise> awaiting) const;
  void await_resume() const noexcept {}
};

struct WaitWhile {
  explicit WaitWhile(std::function<bool()> p) : predicate(std::move(p)) {}
  std::function<bool()> predicate;
  bool await_ready() const noexcept { return false; }
  void await_suspend(std::coroutine_handle<RoutinePromise> awaiting) const;
  void await_resume() const noexcept {}
};

struct AsyncOperationAwaiter {
  std::shared_ptr<AsyncOperation> operation;
  bool await_ready() const noexcept { return false; }
  void await_suspend(std::coroutine_handle<RoutinePromise> awaiting);
  void await_resume() const noexcept {}
};

// co_await std::shared_ptr<AsyncOperation> (found by argument-dependent lookup). An empty
// pointer resumes at once.
inline AsyncOperationAwaiter operator co_await(std::shared_ptr<AsyncOperation> operation) {
  return AsyncOperationAwaiter{std::move(operation)};
}

}  // namespace engine

#include "engine/core/routine_scheduler.h"  // IWYU pragma: export
