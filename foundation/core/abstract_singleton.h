// The plain-object singleton of the framework and the game (the game's managers, the local
// player, the time manager): created with T's parameterless constructor on the first call of
// Instance and kept for the run. It is never released at exit (it may hold subscriptions to
// static events destroyed before it); an engine reset (a test's fresh engine) deletes it, so the
// next call makes a new one. T's constructor and destructor must be reachable from this class
// (public, or private with `friend class Quarn::AbstractSingleton<T>;`).
#pragma once

#include "foundation/core/engine_reset.h"
#include "foundation/core/i_singleton.h"

namespace Quarn {

template <class T>
class AbstractSingleton : public ISingleton {
 public:
  // The instance, created on the first call. Owned by this class; a reference lives until the
  // next engine reset.
  static T& Instance() {
    if (s_instance == nullptr) {
      DeleteAtEngineReset(s_instance);
      s_instance = new T();
      s_instance->OnCreated();
    }
    return *s_instance;
  }
  // Whether the instance exists (Instance would not create one).
  static bool Exists() { return s_instance != nullptr; }

  AbstractSingleton(const AbstractSingleton&) = delete;
  AbstractSingleton& operator=(const AbstractSingleton&) = delete;

 protected:
  AbstractSingleton() = default;
  // Runs once the instance is reachable through Instance() (registration with other managers).
  virtual void OnCreated() {}

 private:
  static inline T* s_instance = nullptr;
};

}  // namespace Quarn
