// A class-wide (static) event that drops its handlers at every engine reset, so each engine
// start (a new run, or the next test) begins with none of the previous one's listeners. Use it
// for static event members: `static inline Quarn::ResetEvent<double, double> OnChanged;`.
// Otherwise an engine::Event.
#pragma once

#include "engine/core/engine.h"
#include "engine/core/event.h"

namespace Quarn {

template <class... Args>
class ResetEvent : public engine::Event<Args...> {
 public:
  ResetEvent() : hook_(engine::Engine::AddResetHook([this] { this->Clear(); })) {}
  ~ResetEvent() { engine::Engine::RemoveResetHook(hook_); }
  // The hook holds this address: a class-wide event is neither copied nor moved.
  ResetEvent(const ResetEvent&) = delete;
  ResetEvent& operator=(const ResetEvent&) = delete;

 private:
  engine::Engine::HookId hook_;
};

}  // namespace Quarn
