/*
 * Runs a job by stepping its routine by hand from a driver coroutine, DoWork, which looks at the
 * job's flags between steps and waits on whatever the routine asked for. Guard rewraps those waits
 * so that an exception thrown deep inside one lands in a slot shared with the driver. Once the
 * routine ends normally, the driver runs the child jobs, then raises the completion event. Pausing
 * and killing just change flags that the driver reads when it next resumes. The one-shot waits at
 * the end are small routines started through Create.
 */
#include "foundation/jobs/tasklet.h"

#include <algorithm>
#include <cmath>
#include <exception>
#include <optional>
#include <utility>

#include "engine/core/log.h"
#include "engine/core/main_thread_queue.h"
#include "engine/core/time.h"
#include "engine/runtime/exceptions.h"
#include "foundation/jobs/tasklet_manager.h"

namespace Quarn {

std::shared_ptr<Tasklet> Tasklet::Create(engine::Routine routine, bool shouldStart,
                                         CompletionCallback onJobComplete) {
  auto tasklet = std::make_shared<Tasklet>(Key{}, std::move(routine), std::move(onJobComplete));
  // The constructor has already registered the callback, so a routine that finishes in its first
  // step, inside Start, still reports to it. A handler added to the returned job would come too
  // late for that.
  if (shouldStart) tasklet->Start();
  return tasklet;
}

Tasklet::Tasklet(Key, engine::Routine routine, CompletionCallback onJobComplete)
    : routine_(std::move(routine)) {
  if (onJobComplete) OnJobComplete.Add(std::move(onJobComplete));
}

Tasklet::~Tasklet() = default;

void Tasklet::Start() {
  // Must precede the driver: its first step runs inside the next call, and with the flag still
  // false it would skip the loop and report completion without stepping the routine.
  isRunning_ = true;
  StartOnManager(DoWork(shared_from_this()));
}

bool Tasklet::Pause() {
  // The result tells whether the state changed. Pausing before Start also works: the driver then
  // idles without taking the first step until Continue.
  if (isPaused_) return false;
  isPaused_ = true;
  return true;
}

bool Tasklet::Continue() {
  if (!isPaused_) return false;
  isPaused_ = false;
  return true;
}

// Changes flags only. DoWork finds isRunning_ false at its next loop test and raises OnJobComplete
// with true.
void Tasklet::KillTasklet() {
  wasKilled_ = true;
  isRunning_ = false;
  isPaused_ = false;
}

void Tasklet::KillTasklet(double delayInSeconds) {
  // Cuts to whole milliseconds: 1.2345 s becomes 1234, and -0.0005 s becomes negative zero, which
  // passes the check below as no delay.
  const double milliseconds = std::trunc(delayInSeconds * 1000.0);
  // Written as a negated comparison so that NaN is rejected along with negative delays.
  if (!(milliseconds >= 0)) throw engine::ArgumentOutOfRangeException("delayInSeconds");
  // The kill is timed on the engine's real clock and applied on the main thread, where the
  // driver reads the flags, so a call from another thread never races with it.
  const double due = engine::Time::RealtimeSinceStartup() + milliseconds / 1000.0;
  // A weak reference, so that a pending kill does not keep a finished job alive.
  std::weak_ptr<Tasklet> weak = weak_from_this();
  auto arm = [weak, due] {
    if (auto self = weak.lock()) self->ArmDelayedKill(due);
  };
  // The due time was fixed above, so time spent in the queue does not lengthen the delay.
  if (engine::MainThreadQueue::IsMainThread()) {
    arm();
  } else {
    engine::MainThreadQueue::Post(std::move(arm));
  }
}

void Tasklet::ArmDelayedKill(double dueRealtime) {
  // The earliest deadline wins: with 5.0 armed, 3.0 replaces it and 8.0 is ignored.
  if (killDueRealtime_ < 0 || dueRealtime < killDueRealtime_) killDueRealtime_ = dueRealtime;
  // The driver checks the due time before each step; this routine ends a job whose routine is
  // not resumed at that time (a long wait), so that it still ends when the kill is due.
  std::weak_ptr<Tasklet> weak = weak_from_this();
  // The target and due time are parameters, not captures: the coroutine frame keeps its
  // parameters, whereas this closure is gone once ArmDelayedKill returns and the routine is still
  // waiting.
  auto killer = [](std::weak_ptr<Tasklet> target, double due) -> engine::Routine {
    co_await engine::WaitUntil{
        [due] { return engine::Time::IsDue(engine::Time::RealtimeSinceStartup(), due); }};
    if (auto self = target.lock()) self->KillTasklet();
  };
  StartOnManager(killer(std::move(weak), dueRealtime));
}

bool Tasklet::ApplyDueKill() {
  if (killDueRealtime_ < 0 ||
      !engine::Time::IsDue(engine::Time::RealtimeSinceStartup(), killDueRealtime_)) {
    return false;
  }
  // Cleared so that one deadline is applied once.
  killDueRealtime_ = -1.0;
  KillTasklet();
  return true;
}

void Tasklet::AddChildTasklet(std::shared_ptr<Tasklet> child) {
  if (!childTaskletStack_)
    childTaskletStack_ = std::make_unique<std::vector<std::shared_ptr<Tasklet>>>();
  childTaskletStack_->push_back(std::move(child));
}

std::shared_ptr<Tasklet> Tasklet::CreateAndAddChildTasklet(engine::Routine routine) {
  // Left unstarted because RunChildTasklets starts it when its turn comes.
  auto child = Create(std::move(routine), false);
  AddChildTasklet(child);
  return child;
}

void Tasklet::RemoveChildTasklet(const std::shared_ptr<Tasklet>& child) {
  if (!childTaskletStack_) return;
  auto& stack = *childTaskletStack_;
  // Matches by pointer. A child that is already running has been popped from the stack, so
  // removing it here does not stop it.
  stack.erase(std::remove(stack.begin(), stack.end(), child), stack.end());
}

engine::RoutineHandle Tasklet::StartOnManager(engine::Routine routine) {
  return TaskletManager::Instance()->StartRoutine(std::move(routine));
}

// Taking `self` by value puts an owning reference in the coroutine frame, which is what keeps the
// job alive while it runs.
engine::Routine Tasklet::DoWork(std::shared_ptr<Tasklet> self) {
  // An exception from the routine, from a routine it awaits or from one of their wait predicates
  // lands here instead of ending this driver, so the job still ends and reports it.
  auto failure = std::make_shared<std::exception_ptr>();
  while (self->isRunning_) {
    // Checked before the pause flag, so a paused job still meets its deadline.
    if (self->ApplyDueKill()) break;
    if (self->isPaused_) {
      co_await engine::NextFrame{};
      continue;
    }
    std::optional<engine::WaitRequest> request;
    try {
      request = self->routine_.Step();
    } catch (...) {
      *failure = std::current_exception();
    }
    // Step leaves this empty both when the routine has ended and when it threw; `failure` tells
    // the two apart.
    if (request) {
      engine::WaitRequest next = Guard(std::move(*request), failure);
      co_await next;
      // The wait itself may have filled `failure`, in which case the routine must not be stepped
      // again.
      if (!*failure) continue;
    }
    if (*failure) {
      engine::Debug::LogException(*failure);
      // The routine ends with the routine it awaited and never resumes.
      self->routine_ = engine::Routine();
      self->isRunning_ = false;
      break;
    }
    // Reached only when the routine ended without an exception. isRunning_ stays true until the
    // children are done.
    if (self->childTaskletStack_) {
      engine::RoutineHandle children = StartOnManager(RunChildTasklets(self));
      if (children) co_await children;
    }
    self->isRunning_ = false;
  }
  // Normal end, failure and kill all leave through here; a failure without a kill reports false.
  if (!self->OnJobComplete.Empty()) self->OnJobComplete.Invoke(self->wasKilled_);
}

engine::WaitRequest Tasklet::Guard(engine::WaitRequest request,
                                   const std::shared_ptr<std::exception_ptr>& failure) {
  using Kind = engine::WaitRequest::Kind;
  switch (request.GetKind()) {
    case Kind::Nested: {
      // Stepped by hand under a wrapper, so that its exception reaches `failure` instead of
      // ending every routine above it. It still runs as one wait: its first step at once, the
      // awaiting routine resuming in the step in which it ends.
      engine::Routine routine = request.TakeRoutine();
      if (!routine) return request;
      // RunNested passes its own waits through Guard again, so deeper nesting is covered too.
      return engine::WaitRequest::ForRoutine(RunNested(std::move(routine), failure));
    }
    case Kind::Until:
    case Kind::While: {
      const bool until = request.GetKind() == Kind::Until;
      std::function<bool()> predicate = request.TakePredicate();
      if (!predicate) return request;
      // A throwing predicate ends the wait and leaves its exception in `failure`.
      auto guarded = [predicate = std::move(predicate), failure, until]() -> bool {
        try {
          return predicate();
        } catch (...) {
          *failure = std::current_exception();
          // Until ends on true and While on false, so returning `until` itself ends either kind of
          // wait.
          return until;
        }
      };
      return until ? engine::WaitRequest::Until(std::move(guarded))
                   : engine::WaitRequest::While(std::move(guarded));
    }
    default:
      return request;
  }
}

engine::Routine Tasklet::RunNested(engine::Routine routine,
                                   std::shared_ptr<std::exception_ptr> failure) {
  for (;;) {
    std::optional<engine::WaitRequest> request;
    try {
      request = routine.Step();
    } catch (...) {
      *failure = std::current_exception();
    }
    // Ends the same way after a normal finish or a throw; the awaiting level learns which from
    // `failure`.
    if (!request) co_return;
    engine::WaitRequest next = Guard(std::move(*request), failure);
    co_await next;
    // A failure unwinds level by level: each RunNested returns here without stepping its routine
    // again, until DoWork sees the exception and logs it.
    if (*failure) co_return;
  }
}

engine::Routine Tasklet::RunChildTasklets(std::shared_ptr<Tasklet> self) {
  // Re-read after each child, so that children removed meanwhile are skipped.
  while (self->childTaskletStack_ && !self->childTaskletStack_->empty()) {
    // Taken from the back, so children added as A, B, C run as C, B, A. Popping before the start
    // means a child added meanwhile is simply next in line.
    std::shared_ptr<Tasklet> child = std::move(self->childTaskletStack_->back());
    self->childTaskletStack_->pop_back();
    engine::RoutineHandle handle = StartOnManager(StartAsTasklet(std::move(child)));
    if (handle) co_await handle;
  }
}

engine::Routine Tasklet::StartAsTasklet(std::shared_ptr<Tasklet> child) {
  // Does what Start does, but keeps the driver's handle, so that this routine ends when the
  // child's job does and the next child can follow.
  child->isRunning_ = true;
  engine::RoutineHandle handle = StartOnManager(DoWork(child));
  if (handle) co_await handle;
}

// One-shot delayed actions.

std::shared_ptr<Tasklet> Tasklet::WaitForSeconds(double time, std::function<void()> onComplete) {
  return Create(WaitAndExecuteInternal(time, false, std::move(onComplete)));
}

std::shared_ptr<Tasklet> Tasklet::WaitForSecondsRealtime(double time,
                                                         std::function<void()> onComplete) {
  return Create(WaitAndExecuteInternal(time, true, std::move(onComplete)));
}

std::shared_ptr<Tasklet> Tasklet::WaitForEndOfFrame(std::function<void()> onComplete) {
  return Create(WaitForEndOfFrameInternal(std::move(onComplete)));
}

std::shared_ptr<Tasklet> Tasklet::WaitFrames(int frames, std::function<void()> onComplete) {
  return Create(WaitFramesInternal(frames, std::move(onComplete)));
}

std::shared_ptr<Tasklet> Tasklet::WaitUntil(std::function<bool()> predicate,
                                            std::function<void()> onComplete) {
  return Create(WaitUntilInternal(std::move(predicate), std::move(onComplete)));
}

std::shared_ptr<Tasklet> Tasklet::WaitWhile(std::function<bool()> predicate,
                                            std::function<void()> onComplete) {
  return Create(WaitWhileInternal(std::move(predicate), std::move(onComplete)));
}

std::shared_ptr<Tasklet> Tasklet::WaitUntilWhile(std::function<bool()> predicate,
                                                 std::function<void()> onComplete) {
  return Create(WaitUntilWhileInternal(std::move(predicate), std::move(onComplete)));
}

engine::Routine Tasklet::WaitAndExecuteInternal(double time, bool realtime,
                                                std::function<void()> onComplete) {
  if (realtime) {
    co_await engine::WaitForSecondsRealtime{time};
  } else {
    co_await engine::WaitForSeconds{time};
  }
  // Runs inside the job's own step: if it throws, DoWork logs the exception and ends the job. A
  // job killed during the wait does not get here.
  if (onComplete) onComplete();
}

engine::Routine Tasklet::WaitForEndOfFrameInternal(std::function<void()> onComplete) {
  co_await engine::WaitForEndOfFrame{};
  if (onComplete) onComplete();
}

engine::Routine Tasklet::WaitFramesInternal(int frames, std::function<void()> onComplete) {
  // With zero or fewer frames there is no wait, and the callback runs before WaitFrames returns.
  for (int count = 0; count < frames; ++count) co_await engine::NextFrame{};
  if (onComplete) onComplete();
}

engine::Routine Tasklet::WaitUntilInternal(std::function<bool()> predicate,
                                           std::function<void()> onComplete) {
  co_await engine::WaitUntil{std::move(predicate)};
  if (onComplete) onComplete();
}

engine::Routine Tasklet::WaitWhileInternal(std::function<bool()> predicate,
                                           std::function<void()> onComplete) {
  co_await engine::WaitWhile{std::move(predicate)};
  if (onComplete) onComplete();
}

engine::Routine Tasklet::WaitUntilWhileInternal(std::function<bool()> predicate,
                                                std::function<void()> onComplete) {
  // Waits for the condition to become true and then false again. The predicate is copied here
  // because the second wait still needs it.
  co_await engine::WaitUntil{predicate};
  co_await engine::WaitWhile{std::move(predicate)};
  if (onComplete) onComplete();
}

}  // namespace Quarn
