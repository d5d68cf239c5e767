/*
 * Hands each log message to standard error and to the registered listeners, on the thread that
 * logs it. The public calls build a LogEntry and end in Dispatch, which takes a snapshot of the
 * listener list and calls the listeners with no lock held, so they can log or change the list
 * themselves. Adding and removing swap in a new list instead of editing the shared one. Each
 * Listener counts its running calls, and RemoveListener waits on that count until other threads
 * have left it.
 */
#include "engine/core/log.h"

#include <cxxabi.h>

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <mutex>
#include <typeinfo>
#include <utility>
#include <vector>

namespace engine {

namespace {

struct Listener {
  std::uint64_t id = 0;
  std::function<void(const LogEntry&)> fn;
  // Guards removed and calls; RemoveListener waits on idle until the calls still running on
  // other threads have returned.
  std::mutex mutex;
  std::condition_variable idle;
  bool removed = false;
  int calls = 0;
};
using ListenerList = std::vector<std::shared_ptr<Listener>>;

struct LogState {
  std::mutex mutex;  // guards listeners and lastId
  std::shared_ptr<const ListenerList> listeners = std::make_shared<ListenerList>();
  std::uint64_t lastId = 0;
  std::atomic<bool> stderrEnabled{true};
  std::mutex stderrMutex;  // keeps lines from different threads whole
};

// Never destroyed: destructors of other statics may still log.
LogState& State() {
  static LogState& state = *new LogState();
  return state;
}

// Listeners being called on this thread, innermost last: a message logged from inside one of
// them is not handed back to it.
thread_local std::vector<std::uint64_t> t_activeListeners;

void WriteStderr(std::string_view type, std::string_view message) {
  LogState& state = State();
  std::lock_guard lock(state.stderrMutex);
  std::fprintf(stderr, "[%.*s] %.*s\n", static_cast<int>(type.size()), type.data(),
               static_cast<int>(message.size()), message.data());
  std::fflush(stderr);
}

void Dispatch(const LogEntry& entry) {
  LogState& state = State();
  if (state.stderrEnabled.load()) WriteStderr(LogTypeName(entry.type), entry.message);

  std::shared_ptr<const ListenerList> listeners;
  {
    std::lock_guard lock(state.mutex);
    listeners = state.listeners;
  }
  for (const auto& listener : *listeners) {
    // The check covers this thread only. Another thread can be inside the same listener at the
    // same time, so fn has to cope with parallel calls.
    if (std::find(t_activeListeners.begin(), t_activeListeners.end(), listener->id) !=
        t_activeListeners.end()) {
      continue;
    }
    {
      // Testing removed and counting the call under one lock leaves no gap for RemoveListener:
      // either it finds this call counted and waits, or it has set removed and the call is
      // skipped.
      std::lock_guard lock(listener->mutex);
      if (listener->removed) continue;
      ++listener->calls;
    }
    t_activeListeners.push_back(listener->id);
    // Exceptions stop here so that the count below is still lowered; otherwise RemoveListener
    // would wait forever. The report goes straight to standard error, even with the sink off, and
    // does not pass through the listeners.
    try {
      listener->fn(entry);
    } catch (const std::exception& e) {
      WriteStderr("Error", std::string("log listener threw: ") + e.what());
    } catch (...) {
      WriteStderr("Error", "log listener threw");
    }
    t_activeListeners.pop_back();
    {
      std::lock_guard lock(listener->mutex);
      --listener->calls;
    }
    listener->idle.notify_all();
  }
}

std::string ClassName(const std::type_info& type) {
  int status = 0;
  // The buffer comes from malloc and is null on failure, which free accepts. For example,
  // St13runtime_error becomes std::runtime_error.
  char* demangled = abi::__cxa_demangle(type.name(), nullptr, nullptr, &status);
  std::string name = status == 0 && demangled != nullptr ? demangled : type.name();
  std::free(demangled);
  return name;
}

}  // namespace

std::string_view LogTypeName(LogType type) {
  switch (type) {
    case LogType::Error:
      return "Error";
    case LogType::Assert:
      return "Assert";
    case LogType::Warning:
      return "Warning";
    case LogType::Log:
      return "Log";
    case LogType::Exception:
      return "Exception";
  }
  return "Log";
}

void Debug::LogMessage(LogType type, std::string_view message, const Object* context) {
  LogEntry entry;
  entry.type = type;
  entry.message = std::string(message);
  entry.context = context;
  Dispatch(entry);
}

void Debug::Log(std::string_view message, const Object* context) {
  LogMessage(LogType::Log, message, context);
}

void Debug::LogWarning(std::string_view message, const Object* context) {
  LogMessage(LogType::Warning, message, context);
}

void Debug::LogError(std::string_view message, const Object* context) {
  LogMessage(LogType::Error, message, context);
}

void Debug::LogAssertion(std::string_view message, const Object* context) {
  LogMessage(LogType::Assert, message, context);
}

void Debug::LogException(const std::exception& exception, const Object* context) {
  LogMessage(LogType::Exception, ClassName(typeid(exception)) + ": " + exception.what(), context);
}

void Debug::LogException(std::exception_ptr exception, const Object* context) {
  // Rethrowing is how the type behind an exception_ptr is recovered, and it requires a non-null
  // pointer, so null is handled first.
  if (!exception) {
    LogMessage(LogType::Exception, "unknown exception (null)", context);
    return;
  }
  try {
    std::rethrow_exception(exception);
  } catch (const std::exception& e) {
    LogException(e, context);
  } catch (...) {
    LogMessage(LogType::Exception, "unknown exception", context);
  }
}

std::uint64_t Debug::AddListener(std::function<void(const LogEntry&)> listener) {
  if (!listener) return 0;
  LogState& state = State();
  auto entry = std::make_shared<Listener>();
  entry->fn = std::move(listener);
  std::lock_guard lock(state.mutex);
  entry->id = ++state.lastId;
  // The copy is extended and swapped in, so a Dispatch already running keeps its old list and does
  // not call the new listener.
  auto next = std::make_shared<ListenerList>(*state.listeners);
  next->push_back(entry);
  state.listeners = std::move(next);
  return entry->id;
}

void Debug::RemoveListener(std::uint64_t id) {
  LogState& state = State();
  std::shared_ptr<const ListenerList> old;  // released outside the lock
  // Declared before the lock on its mutex further down, so that lock is released before this
  // reference can free the Listener.
  std::shared_ptr<Listener> removed;
  {
    std::lock_guard lock(state.mutex);
    auto next = std::make_shared<ListenerList>();
    for (const auto& listener : *state.listeners) {
      if (listener->id == id) {
        removed = listener;
      } else {
        next->push_back(listener);
      }
    }
    old = std::exchange(state.listeners, std::move(next));
  }
  if (!removed) return;
  // No call starts from now on; wait for those running on other threads (a listener removing
  // itself from inside its own call does not wait for that call).
  const auto own = std::count(t_activeListeners.begin(), t_activeListeners.end(), id);
  std::unique_lock lock(removed->mutex);
  removed->removed = true;
  // Inside the listener's own call, own is 1, so a count of 1 passes at once. With another thread
  // also inside, the count is 2 and this waits until it drops to 1.
  removed->idle.wait(lock, [&] { return removed->calls <= own; });
}

void Debug::SetStderrSink(bool enabled) {
  State().stderrEnabled.store(enabled);
}

bool Debug::StderrSinkEnabled() {
  return State().stderrEnabled.load();
}

}  // namespace engine
