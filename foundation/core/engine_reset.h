// The framework's one way to tie static state to the engine's lifetime: class-wide events
// (ResetEvent) and lazily made singletons (DeleteAtEngineReset) are reset by engine reset hooks,
// so each engine start (a new run, or the next test) begins clean.
#pragma once

#include "engine/core/engine.h"

namespace Quarn {

// Hooks, once per T, the deletion of the instance `slot` holds at every engine reset; the slot
// is emptied before the instance is deleted, so its destructor sees no instance. The slot must
// be a static of T's family (it is hooked once, on the first call).
template <class T>
void DeleteAtEngineReset(T*& slot) {
  static const bool hooked = [&slot] {
    engine::Engine::AddResetHook([&slot] {
      T* old = slot;
      slot = nullptr;
      delete old;
    });
    return true;
  }();
  (void)hooked;
}

}  // namespace Quarn
