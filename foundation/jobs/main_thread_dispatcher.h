// Carries work from any thread to the main thread. Execute queues a call and returns a task
// that completes with the call's result (or exception) once a dispatcher script has run it in
// its frame update. Each frame's pump stops once 3 ms have passed (measured on the engine's
// real clock), so a burst of work spreads over several frames in queue order.
#pragma once

#include <cstddef>
#include <exception>
#include <functional>
#include <tuple>
#include <type_traits>
#include <utility>

#include "engine/core/script.h"
#include "foundation/jobs/task.h"

namespace Quarn {

class MainThreadDispatcher : public engine::Script {
 public:
  // The per-frame budget, in milliseconds.
  static constexpr double AllotedTimeEachWindow = 3.0;

  // Queues `function(args...)` (arguments captured now) and returns its task at once. The task
  // completes with the function's result, or with the exception it threw; a function returning
  // nothing gives a Task<void>.
  template <class F, class... Args>
  static auto Execute(F&& function, Args&&... args)
      -> Task<std::invoke_result_t<std::decay_t<F>&, std::decay_t<Args>&...>> {
    using R = std::invoke_result_t<std::decay_t<F>&, std::decay_t<Args>&...>;
    TaskCompletionSource<R> source;
    Task<R> task = source.GetTask();
    Enqueue([source, function = std::forward<F>(function),
             arguments = std::make_tuple(std::forward<Args>(args)...)]() mutable {
      try {
        if constexpr (std::is_void_v<R>) {
          std::apply(function, arguments);
          source.TrySetResult();
        } else {
          source.TrySetResult(std::apply(function, arguments));
        }
      } catch (...) {
        source.TrySetException(std::current_exception());
      }
    });
    return task;
  }

  // Makes sure a dispatcher is live: the one already in the loaded scenes, or a new one on a
  // node named "Main Thread Dispatcher", which owns it; kept across scene loads.
  static MainThreadDispatcher* CreateDispatcher();
  // The dispatcher made by CreateDispatcher; null until then.
  static MainThreadDispatcher* Instance();

  // Queued work not yet run.
  static std::size_t PendingCount();

  MainThreadDispatcher() = default;

  ORLIN_REFLECT(MainThreadDispatcher);

 protected:
  void Update() override;

 private:
  friend void detail::PostContinuation(std::function<void()>);

  static void Enqueue(std::function<void()> action);
  static void Pump();
};

}  // namespace Quarn

ORLIN_DECLARE_TYPE(Quarn::MainThreadDispatcher)
