// A static value that goes back to its initial value at every engine reset (a new run, or
// between tests), for the framework's class-wide state. Declare it function-local:
//   static EngineResetStatic<ResourceAsset<Localizer>> held{"Localizer"};
#pragma once

#include <utility>

#include "engine/core/engine.h"

namespace Quarn {

template <class T>
class EngineResetStatic {
 public:
  template <class... Args>
  explicit EngineResetStatic(Args&&... args)
      : initial_(std::forward<Args>(args)...), value_(initial_) {
    engine::Engine::AddResetHook([this] { value_ = initial_; });
  }
  EngineResetStatic(const EngineResetStatic&) = delete;
  EngineResetStatic& operator=(const EngineResetStatic&) = delete;

  T& operator*() { return value_; }
  T* operator->() { return &value_; }

 private:
  T initial_;
  T value_;
};

}  // namespace Quarn
