// The game's plain-object managers: created on first access through Instance() and kept for the
// run. An engine reset (a test's fresh engine) drops the instance, so the next access starts
// from a new one.
#pragma once

#include <memory>

#include "engine/core/engine.h"

namespace Orlin::GameLogic {

template <class T>
class WorldSingleton {
 public:
  static T& Instance() {
    if (!instance_) {
      static const bool hooked = [] {
        engine::Engine::AddResetHook([] { instance_.reset(); });
        return true;
      }();
      (void)hooked;
      instance_.reset(new T());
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
  static inline std::unique_ptr<T> instance_;
};

}  // namespace Orlin::GameLogic
