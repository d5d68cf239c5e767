#include "engine/core/routine_scheduler.h"

#include <algorithm>
#include <utility>

#include "engine/core/block_pool.h"
#include "engine/core/log.h"
#include "engine/core/routine_state.h"
#include "engine/core/time.h"

namespace engine {

using detail::RoutineState;
using detail::RoutineStatus;
using Kind = WaitRequest::Kind;

namespace {

// Frees what a routine holds once it has ended. Never while one of its steps or its predicate is
// running: that happens when the step returns.
void Release(RoutineState& state) {
  if (state.executing) return;
  auto coroutine = std::exchange(state.coroutine, {});
  auto predicate = std::move(state.predicate);
  state.predicate = nullptr;
  state.operation.reset();
  state.awaited.reset();
  state.child.reset();
  if (coroutine) coroutine.destroy();  // last: locals' destructors may call back in
}

}  // namespace

RoutineScheduler::RoutineScheduler() = default;

RoutineScheduler::~RoutineScheduler() {
  Clear();
}

RoutineScheduler& RoutineScheduler::Main() {
  static RoutineScheduler& scheduler = *new RoutineScheduler();
  return scheduler;
}

RoutineHandle RoutineScheduler::Start(Routine routine, const void* host) {
  if (!routine) return {};
  auto state = std::allocate_shared<RoutineState>(detail::PoolAllocator<RoutineState>{});
  state->owner = this;
  state->host = host;
  state->coroutine = routine.Release();
  entries_.push_back(state);
  AddToHost(state);
  RoutineHandle handle(state);
  Drive(std::move(state));
  return handle;
}

void RoutineScheduler::Stop(const RoutineHandle& handle) {
  if (handle.state_) StopState(*handle.state_);
}

void RoutineScheduler::AddToHost(const StatePtr& state) {
  auto& list = hosts_[state->host];
  // Amortised pruning: at each doubling, drop what has ended.
  if (list.size() >= 8 && (list.size() & (list.size() - 1)) == 0)
    std::erase_if(list, [](const std::weak_ptr<RoutineState>& w) {
      StatePtr s = w.lock();
      return !s || s->status != RoutineStatus::Running;
    });
  list.push_back(state);
}

void RoutineScheduler::StopAll(const void* host) {
  auto it = hosts_.find(host);
  if (it == hosts_.end()) return;
  // Taken out first: stopping may start routines on this host again (they are not stopped).
  std::vector<std::weak_ptr<RoutineState>> list = std::move(it->second);
  hosts_.erase(it);
  for (const auto& weak : list)
    if (StatePtr keep = weak.lock(); keep && keep->status == RoutineStatus::Running)
      StopState(*keep);
  // The stopped entries leave the run list at its next compaction.
}

void RoutineScheduler::Clear() {
  ++iterating_;
  for (std::size_t i = 0; i < entries_.size(); ++i) {
    StatePtr keep = entries_[i];
    StopState(*keep);
  }
  hosts_.clear();
  if (--iterating_ == 0) Compact();
}

void RoutineScheduler::Run(RoutinePhase phase) {
  const std::uint64_t pass = ++pass_;
  const std::int64_t frame = Time::FrameCount();
  ++iterating_;
  // Index loop: routines started during the pass are appended (and skipped by their pass stamp).
  for (std::size_t i = 0; i < entries_.size(); ++i) {
    const RoutineState& s = *entries_[i];
    if (s.status != RoutineStatus::Running || s.waitPass >= pass || !MayBeDue(s, phase, frame))
      continue;
    StatePtr keep = entries_[i];  // held: what runs may start routines (and move the list)
    if (IsDue(keep, phase, frame)) Drive(std::move(keep));
  }
  if (--iterating_ == 0) Compact();
}

std::size_t RoutineScheduler::CountFor(const void* host) const {
  auto it = hosts_.find(host);
  if (it == hosts_.end()) return 0;
  return static_cast<std::size_t>(
      std::count_if(it->second.begin(), it->second.end(), [](const auto& weak) {
        StatePtr s = weak.lock();
        return s && s->status == RoutineStatus::Running;
      }));
}

std::size_t RoutineScheduler::Count() const {
  return static_cast<std::size_t>(std::count_if(entries_.begin(), entries_.end(), [](auto& s) {
    return s->status == RoutineStatus::Running;
  }));
}

void RoutineScheduler::Drive(StatePtr state) {
  // Iterative so that a long run of children ending at once does not deepen the stack.
  while (state) state = StepOnce(std::move(state));
}

RoutineScheduler::StatePtr RoutineScheduler::StepOnce(StatePtr state) {
  RoutineState& s = *state;
  // A routine is never resumed from inside its own step (its frame is on the stack).
  if (s.status != RoutineStatus::Running || s.executing) return nullptr;
  if (!s.coroutine || s.coroutine.done()) return Finish(state);

  s.executing = true;
  s.coroutine.resume();
  s.executing = false;

  RoutinePromise& promise = s.coroutine.promise();
  std::exception_ptr error = std::exchange(promise.exception_, nullptr);
  if (s.status != RoutineStatus::Running) {  // stopped itself (or its host) during the step
    if (error) Debug::LogException(error);
    Release(s);
    return nullptr;
  }
  if (error) {
    FailChain(state, error);
    return nullptr;
  }
  if (s.coroutine.done()) return Finish(state);
  return Schedule(state);
}

RoutineScheduler::StatePtr RoutineScheduler::Schedule(const StatePtr& state) {
  RoutineState& s = *state;
  WaitRequest request = std::exchange(s.coroutine.promise().request_, WaitRequest());
  s.kind = request.kind_;
  s.waitFrame = Time::FrameCount();
  s.waitPass = pass_;
  switch (request.kind_) {
    case Kind::None:
      return state;
    case Kind::NextFrame:
    case Kind::EndOfFrame:
    case Kind::FixedUpdate:
      return nullptr;
    case Kind::Seconds:
      s.due = Time::TimeSinceStart() + request.seconds_;
      return nullptr;
    case Kind::SecondsRealtime:
      s.due = Time::RealtimeSinceStartup() + request.seconds_;
      return nullptr;
    case Kind::Until:
    case Kind::While:
      if (!request.predicate_) return state;  // nothing to wait for
      s.predicate = std::move(request.predicate_);
      return nullptr;
    case Kind::Async:
      if (!request.operation_ || request.operation_->IsDone()) return state;
      s.operation = std::move(request.operation_);
      return nullptr;
    case Kind::Handle: {
      StatePtr target = request.handle_.state_;
      // A routine waiting on itself would never resume: treat it as already over.
      if (!target || target->status != RoutineStatus::Running || target == state) return state;
      target->waiters.push_back(state);
      s.awaited = std::move(target);
      return nullptr;
    }
    case Kind::Nested: {
      auto coroutine = request.nested_.Release();
      if (!coroutine) return state;
      auto child = std::allocate_shared<RoutineState>(detail::PoolAllocator<RoutineState>{});
      child->owner = this;
      child->host = s.host;
      child->coroutine = coroutine;
      child->parent = state;
      s.child = child;
      entries_.push_back(child);
      AddToHost(child);
      return child;  // its first step runs now
    }
  }
  return nullptr;
}

// Whether the wait could end in `phase` (IsDue then tells), without touching the pointer: most
// routines wait for another phase or a later frame.
bool RoutineScheduler::MayBeDue(const RoutineState& s, RoutinePhase phase, std::int64_t frame) {
  switch (phase) {
    case RoutinePhase::FixedUpdate:
      return s.kind == Kind::FixedUpdate;
    case RoutinePhase::EndOfFrame:
      return s.kind == Kind::EndOfFrame;
    case RoutinePhase::Update:
      return s.kind == Kind::None ||
             (s.kind != Kind::FixedUpdate && s.kind != Kind::EndOfFrame && s.kind != Kind::Handle &&
              s.kind != Kind::Nested && frame > s.waitFrame);
  }
  return true;
}

bool RoutineScheduler::IsDue(const StatePtr& state, RoutinePhase phase, std::int64_t frame) {
  RoutineState& s = *state;
  const bool update = phase == RoutinePhase::Update;
  const bool laterFrame = update && frame > s.waitFrame;
  switch (s.kind) {
    case Kind::None:
      return update;
    case Kind::NextFrame:
      return laterFrame;
    case Kind::Seconds:
      return laterFrame && Time::IsDue(Time::TimeSinceStart(), s.due);
    case Kind::SecondsRealtime:
      return laterFrame && Time::IsDue(Time::RealtimeSinceStartup(), s.due);
    case Kind::EndOfFrame:
      return phase == RoutinePhase::EndOfFrame;
    case Kind::FixedUpdate:
      return phase == RoutinePhase::FixedUpdate;
    case Kind::Async:
      return laterFrame && s.operation && s.operation->IsDone();
    case Kind::Until:
    case Kind::While: {
      if (!laterFrame) return false;
      bool value = false;
      std::exception_ptr error;
      s.executing = true;
      try {
        value = s.predicate();
      } catch (...) {
        error = std::current_exception();
      }
      s.executing = false;
      if (s.status != RoutineStatus::Running) {  // the predicate stopped its routine
        Release(s);
        return false;
      }
      if (error) {
        FailChain(state, error);  // the routine is suspended, so its chain can end here
        return false;
      }
      return s.kind == Kind::Until ? value : !value;
    }
    case Kind::Handle:
    case Kind::Nested:
      return false;
  }
  return false;
}

void RoutineScheduler::End(RoutineState& s, int status) {
  s.status = static_cast<RoutineStatus>(status);
  NoteEnded(s);
  Release(s);
}

RoutineScheduler::StatePtr RoutineScheduler::Finish(const StatePtr& state) {
  End(*state, static_cast<int>(RoutineStatus::Finished));
  // Routines awaiting this one's handle resume at once.
  auto waiters = std::move(state->waiters);
  for (auto& weak : waiters) {
    StatePtr waiter = weak.lock();
    if (waiter && waiter->status == RoutineStatus::Running && waiter->kind == Kind::Handle &&
        waiter->awaited == state) {
      waiter->awaited.reset();
      waiter->owner->Drive(std::move(waiter));
    }
  }
  StatePtr parent = state->parent.lock();
  if (parent && parent->status == RoutineStatus::Running && parent->child == state) {
    parent->child.reset();
    return parent;  // resumes in this same step
  }
  return nullptr;
}

void RoutineScheduler::FailChain(const StatePtr& state, std::exception_ptr error) {
  Debug::LogException(error);
  // The failure ends the routine and every parent awaiting it as a nested routine.
  std::vector<StatePtr> chain;
  for (StatePtr current = state; current;) {
    chain.push_back(current);
    End(*current, static_cast<int>(RoutineStatus::Failed));
    StatePtr parent = current->parent.lock();
    if (!parent || parent->status != RoutineStatus::Running || parent->child != current) break;
    parent->child.reset();
    current = std::move(parent);
  }
  for (const StatePtr& ended : chain) {
    auto waiters = std::move(ended->waiters);
    for (auto& weak : waiters) {
      StatePtr waiter = weak.lock();
      if (waiter && waiter->status == RoutineStatus::Running && waiter->kind == Kind::Handle &&
          waiter->awaited == ended) {
        waiter->awaited.reset();
        waiter->owner->Drive(std::move(waiter));
      }
    }
  }
}

void RoutineScheduler::StopState(RoutineState& s) {
  if (s.status != RoutineStatus::Running) return;
  s.status = RoutineStatus::Stopped;
  NoteEnded(s);
  if (StatePtr child = s.child) StopState(*child);
  // Routines waiting on this one resume in the next Update pass, not inside the Stop call.
  auto wake = [&](const StatePtr& other) {
    if (!other || other->status != RoutineStatus::Running) return;
    other->awaited.reset();
    other->child.reset();
    other->kind = Kind::None;
    other->waitPass = other->owner->pass_;
  };
  auto waiters = std::move(s.waiters);
  for (auto& weak : waiters) {
    StatePtr waiter = weak.lock();
    if (waiter && waiter->kind == Kind::Handle && waiter->awaited.get() == &s) wake(waiter);
  }
  StatePtr parent = s.parent.lock();
  if (parent && parent->kind == Kind::Nested && parent->child.get() == &s) wake(parent);
  Release(s);
}

void RoutineScheduler::NoteEnded(const RoutineState& s) {
  mayCompact_ = true;
  if (s.owner) s.owner->mayCompact_ = true;
}

void RoutineScheduler::Compact() {
  // Only after a routine ended: the passes of a steady frame leave the list as it is.
  if (!std::exchange(mayCompact_, false)) return;
  std::erase_if(entries_, [](const StatePtr& s) { return s->status != RoutineStatus::Running; });
}

}  // namespace engine
