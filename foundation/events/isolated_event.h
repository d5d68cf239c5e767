// A multicast event whose Invoke isolates its listeners: a listener that throws is logged (at the
// Exception level) and the others still run. Otherwise an engine::Event: Subscribe returns a
// token that removes its handler, functions are removed by handle, (object, member) pairs by the
// same pair (last added first), invocation walks a snapshot, and an unchanged event invokes
// without allocating.
#pragma once

#include <cstddef>
#include <exception>
#include <functional>
#include <utility>

#include "engine/core/event.h"
#include "engine/core/log.h"

namespace Quarn {

template <class... Args>
class IsolatedEvent {
 public:
  using Handler = std::function<void(Args...)>;

  engine::EventHandle Add(Handler handler) { return inner_.Add(std::move(handler)); }
  void Remove(engine::EventHandle handle) { inner_.Remove(handle); }

  template <class C>
  void Add(C* object, void (C::*member)(Args...)) {
    inner_.Add(object, member);
  }
  // The handler for as long as the returned token lives (see engine::Subscription).
  engine::Subscription Subscribe(Handler handler) { return inner_.Subscribe(std::move(handler)); }
  template <class C>
  engine::Subscription Subscribe(C* object, void (C::*member)(Args...)) {
    return inner_.Subscribe(object, member);
  }
  // Removes the last handler added with the same (object, member) pair.
  template <class C>
  void Remove(C* object, void (C::*member)(Args...)) {
    inner_.Remove(object, member);
  }

  void Invoke(Args... args) const {
    inner_.InvokeIsolated(
        [](std::exception_ptr error) { engine::Debug::LogException(std::move(error)); }, args...);
  }

  std::size_t Count() const { return inner_.Count(); }
  bool Empty() const { return inner_.Empty(); }
  void Clear() { inner_.Clear(); }

 private:
  engine::Event<Args...> inner_;
};

}  // namespace Quarn
