/*
 * Turns each co_await in a routine into a WaitRequest for whoever drives it. The await_suspend
 * overloads leave the request in the awaiting coroutine's promise; once the coroutine has
 * suspended, Step or the scheduler takes it out and leaves an empty one. The factories set the
 * kind and fill just the field that kind needs. A coroutine frame has one owner at a time, so a
 * nested routine travels inside the request by move.
 */
#include "engine/core/routine.h"

#include "engine/core/routine_state.h"

namespace engine {

bool RoutineHandle::IsRunning() const {
  return state_ != nullptr && state_->status == detail::RoutineStatus::Running;
}

void RoutineHandle::await_suspend(std::coroutine_handle<RoutinePromise> awaiting) const {
  awaiting.promise().request_ = WaitRequest::ForHandle(*this);
}

Routine::Routine(Routine&& other) noexcept : handle_(other.Release()) {}

Routine& Routine::operator=(Routine&& other) noexcept {
  if (this != &other) {
    // The old frame goes first: overwriting the handle would lose the only means of destroying it.
    if (handle_) handle_.destroy();
    handle_ = other.Release();
  }
  return *this;
}

Routine::~Routine() {
  if (handle_) handle_.destroy();
}

bool Routine::Done() const {
  // The null test must come first, since done() needs a valid coroutine.
  return !handle_ || handle_.done();
}

std::optional<WaitRequest> Routine::Step() {
  if (Done()) return std::nullopt;
  handle_.resume();
  RoutinePromise& promise = handle_.promise();
  // Checked before done(): an exception escaping the body also leaves the coroutine at its final
  // suspend point, so the other order would report a failure as a normal end.
  if (promise.exception_) std::rethrow_exception(std::exchange(promise.exception_, nullptr));
  if (handle_.done()) return std::nullopt;
  return std::exchange(promise.request_, WaitRequest());
}

void Routine::await_suspend(std::coroutine_handle<RoutinePromise> awaiting) {
  // Ownership of the frame moves into the request, leaving this Routine empty, so its destructor
  // no longer destroys the child.
  awaiting.promise().request_ = WaitRequest::ForRoutine(std::move(*this));
}

WaitRequest WaitRequest::Seconds(double seconds, bool realtime) {
  WaitRequest request(realtime ? Kind::SecondsRealtime : Kind::Seconds);
  request.seconds_ = seconds;
  return request;
}

WaitRequest WaitRequest::Until(std::function<bool()> predicate) {
  WaitRequest request(Kind::Until);
  request.predicate_ = std::move(predicate);
  return request;
}

WaitRequest WaitRequest::While(std::function<bool()> predicate) {
  WaitRequest request(Kind::While);
  request.predicate_ = std::move(predicate);
  return request;
}

WaitRequest WaitRequest::ForHandle(RoutineHandle handle) {
  WaitRequest request(Kind::Handle);
  request.handle_ = std::move(handle);
  return request;
}

WaitRequest WaitRequest::ForRoutine(Routine child) {
  WaitRequest request(Kind::Nested);
  request.nested_ = std::move(child);
  return request;
}

WaitRequest WaitRequest::ForOperation(std::shared_ptr<AsyncOperation> operation) {
  WaitRequest request(Kind::Async);
  request.operation_ = std::move(operation);
  return request;
}

Routine WaitRequest::TakeRoutine() {
  if (kind_ != Kind::Nested) return Routine();
  // With the kind cleared, a driver that later awaits this request does not wait for the child
  // again.
  kind_ = Kind::None;
  return std::move(nested_);
}

std::function<bool()> WaitRequest::TakePredicate() {
  if (kind_ != Kind::Until && kind_ != Kind::While) return nullptr;
  kind_ = Kind::None;
  // Exchanged rather than just moved, because a moved-from std::function is left in an unspecified
  // state.
  return std::exchange(predicate_, nullptr);
}

void WaitRequest::await_suspend(std::coroutine_handle<RoutinePromise> awaiting) {
  WaitRequest& slot = awaiting.promise().request_;
  // The slot may be this very request, and moving it onto itself could lose its contents.
  if (&slot != this) slot = std::move(*this);
}

void NextFrame::await_suspend(std::coroutine_handle<RoutinePromise> awaiting) const {
  awaiting.promise().request_ = WaitRequest::NextFrame();
}

void WaitForSeconds::await_suspend(std::coroutine_handle<RoutinePromise> awaiting) const {
  awaiting.promise().request_ = WaitRequest::Seconds(seconds, false);
}

void WaitForSecondsRealtime::await_suspend(std::coroutine_handle<RoutinePromise> awaiting) const {
  awaiting.promise().request_ = WaitRequest::Seconds(seconds, true);
}

void WaitForEndOfFrame::await_suspend(std::coroutine_handle<RoutinePromise> awaiting) const {
  awaiting.promise().request_ = WaitRequest::EndOfFrame();
}

void WaitForFixedUpdate::await_suspend(std::coroutine_handle<RoutinePromise> awaiting) const {
  awaiting.promise().request_ = WaitRequest::FixedUpdate();
}

void WaitUntil::await_suspend(std::coroutine_handle<RoutinePromise> awaiting) const {
  // The predicate is copied, so the same WaitUntil can be awaited again.
  awaiting.promise().request_ = WaitRequest::Until(predicate);
}

void WaitWhile::await_suspend(std::coroutine_handle<RoutinePromise> awaiting) const {
  awaiting.promise().request_ = WaitRequest::While(predicate);
}

void AsyncOperationAwaiter::await_suspend(std::coroutine_handle<RoutinePromise> awaiting) {
  awaiting.promise().request_ = WaitRequest::ForOperation(std::move(operation));
}

}  // namespace engine
