// The game's plain-object managers: created on first access through Instance() and kept for the
// run (never destroyed at exit: it may hold subscriptions to static events destroyed before
// it). An engine reset (a test's fresh engine) deletes the instance, so the next access starts
// from a new one.
#pragma once

#include "foundation/core/engine_reset.h"

namespace Orlin::GameLogic {

template <class T>
class WorldSingleton {
 public:
  static T& Instance() {
    if (!instance_) {
      Quarn::DeleteAtEngineReset(instance_);
      instance_ = new T();
      instance_->OnCreated();
    }
    return *instance_;
  }
  static bool Exists() { return instance_ != nullptr; }

  WorldSingleton(const WorldSingleton&) = delete;
  WorldSingleton& operator=(const WorldSingleton&) = delete;
  virtual ~WorldSingleton() = default;

 protected:
  WorldSingleton() = default;
  // Runs once the instance is reachable through Instance() (registration with other managers).
  virtual void OnCreated() {}

 private:
  static inline T* instance_ = nullptr;
};

}  // namespace Orlin::GameLogic
