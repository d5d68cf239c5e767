// Awaitable tasks: a result (or an exception) that arrives later, possibly from another thread.
// A coroutine returning Task<T> starts at once and runs until its first wait on a task that is
// not yet complete; every continuation (a resumed coroutine, an OnCompleted callback) runs on
// the main thread through MainThreadDispatcher's queue, never inside the completing call.
//
//   Quarn::Task<void> Save() {
//     WriteRecords();
//     co_await Quarn::MainThreadDispatcher::Execute([] { store.Flush(); });
//   }
#pragma once

#include <coroutine>
#include <exception>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <type_traits>
#include <utility>
#include <vector>

namespace Quarn {

template <class T = void>
class Task;

namespace detail {

// Queues `continuation` to run on the main thread (MainThreadDispatcher's pump).
void PostContinuation(std::function<void()> continuation);

[[noreturn]] void ThrowTaskNotCompleted();
[[noreturn]] void ThrowTaskEmpty();
[[noreturn]] void ThrowTaskAlreadyCompleted();

template <class T>
class TaskState {
  using Stored = std::conditional_t<std::is_void_v<T>, bool, T>;

 public:
  bool IsCompleted() const {
    std::lock_guard lock(mutex_);
    return done_;
  }
  bool IsFaulted() const {
    std::lock_guard lock(mutex_);
    return done_ && error_ != nullptr;
  }
  std::exception_ptr Exception() const {
    std::lock_guard lock(mutex_);
    return error_;
  }

  template <class... V>
  bool TrySetResult(V&&... value) {
    std::unique_lock lock(mutex_);
    if (done_) return false;
    if constexpr (std::is_void_v<T>) {
      value_.emplace(true);
    } else {
      value_.emplace(std::forward<V>(value)...);
    }
    Complete(lock);
    return true;
  }

  bool TrySetException(std::exception_ptr error) {
    std::unique_lock lock(mutex_);
    if (done_) return false;
    error_ = std::move(error);
    Complete(lock);
    return true;
  }

  // Registers `continuation` to be posted at completion; false (nothing registered) when the
  // task is already complete.
  bool AddContinuation(std::function<void()> continuation) {
    std::lock_guard lock(mutex_);
    if (done_) return false;
    continuations_.push_back(std::move(continuation));
    return true;
  }

  // The result, or the task's exception rethrown. A task not yet complete throws.
  T GetResult() const {
    std::lock_guard lock(mutex_);
    if (!done_) ThrowTaskNotCompleted();
    if (error_) std::rethrow_exception(error_);
    if constexpr (!std::is_void_v<T>) return *value_;
  }

 private:
  void Complete(std::unique_lock<std::mutex>& lock) {
    done_ = true;
    std::vector<std::function<void()>> continuations = std::move(continuations_);
    continuations_.clear();
    lock.unlock();
    for (auto& continuation : continuations) PostContinuation(std::move(continuation));
  }

  mutable std::mutex mutex_;
  bool done_ = false;
  std::optional<Stored> value_;
  std::exception_ptr error_;
  std::vector<std::function<void()>> continuations_;
};

template <class T>
struct TaskPromiseBase {
  std::shared_ptr<TaskState<T>> state = std::make_shared<TaskState<T>>();
  std::suspend_never initial_suspend() noexcept { return {}; }
  std::suspend_never final_suspend() noexcept { return {}; }
  void unhandled_exception() { state->TrySetException(std::current_exception()); }
};

template <class T>
struct TaskPromise : TaskPromiseBase<T> {
  Task<T> get_return_object();
  template <class V>
  void return_value(V&& value) {
    this->state->TrySetResult(std::forward<V>(value));
  }
};

template <>
struct TaskPromise<void> : TaskPromiseBase<void> {
  Task<void> get_return_object();
  void return_void() { state->TrySetResult(); }
};

}  // namespace detail

template <class T>
class Task {
 public:
  using promise_type = detail::TaskPromise<T>;

  Task() = default;  // an empty task: every query but Valid throws
  explicit Task(std::shared_ptr<detail::TaskState<T>> state) : state_(std::move(state)) {}

  static Task FromException(std::exception_ptr error) {
    auto state = std::make_shared<detail::TaskState<T>>();
    state->TrySetException(std::move(error));
    return Task(std::move(state));
  }

  bool Valid() const { return state_ != nullptr; }
  bool IsCompleted() const { return State().IsCompleted(); }
  bool IsFaulted() const { return State().IsFaulted(); }
  bool IsCompletedSuccessfully() const { return IsCompleted() && !IsFaulted(); }
  // The exception the task completed with; null while running or after success.
  std::exception_ptr Exception() const { return State().Exception(); }
  // The result of a completed task, or its exception rethrown; a running task throws.
  T Result() const { return State().GetResult(); }

  // Runs `callback` on the main thread once the task is complete (posted even when it already is).
  void OnCompleted(std::function<void()> callback) const {
    if (!State().AddContinuation(callback)) detail::PostContinuation(std::move(callback));
  }

  auto operator co_await() const {
    struct Awaiter {
      std::shared_ptr<detail::TaskState<T>> state;
      bool await_ready() const { return state->IsCompleted(); }
      bool await_suspend(std::coroutine_handle<> handle) {
        return state->AddContinuation([handle] { handle.resume(); });
      }
      T await_resume() const { return state->GetResult(); }
    };
    State();  // an empty task throws here
    return Awaiter{state_};
  }

 private:
  detail::TaskState<T>& State() const {
    if (!state_) detail::ThrowTaskEmpty();
    return *state_;
  }

  std::shared_ptr<detail::TaskState<T>> state_;
};

namespace detail {
template <class T>
Task<T> TaskPromise<T>::get_return_object() {
  return Task<T>(this->state);
}
inline Task<void> TaskPromise<void>::get_return_object() {
  return Task<void>(state);
}
}  // namespace detail

// The producer side of a task: completes it once, from any thread.
template <class T = void>
class TaskCompletionSource {
 public:
  TaskCompletionSource() : state_(std::make_shared<detail::TaskState<T>>()) {}

  Task<T> GetTask() const { return Task<T>(state_); }

  template <class... V>
  bool TrySetResult(V&&... value) {
    return state_->TrySetResult(std::forward<V>(value)...);
  }
  bool TrySetException(std::exception_ptr error) {
    return state_->TrySetException(std::move(error));
  }
  template <class... V>
  void SetResult(V&&... value) {
    if (!TrySetResult(std::forward<V>(value)...)) detail::ThrowTaskAlreadyCompleted();
  }
  void SetException(std::exception_ptr error) {
    if (!TrySetException(std::move(error))) detail::ThrowTaskAlreadyCompleted();
  }

 private:
  std::shared_ptr<detail::TaskState<T>> state_;
};

template <class T>
Task<std::decay_t<T>> FromResult(T&& value) {
  TaskCompletionSource<std::decay_t<T>> source;
  source.TrySetResult(std::forward<T>(value));
  return source.GetTask();
}

inline Task<void> CompletedTask() {
  TaskCompletionSource<void> source;
  source.TrySetResult();
  return source.GetTask();
}

}  // namespace Quarn
