// A class-wide (static) pointer to an object of one engine run that every engine reset clears,
// so the next run (or test) never reaches the last run's object through it:
// `static inline Quarn::ResetPointer<Source> source;`. It does not own what it points to.
#pragma once

#include "engine/core/engine.h"

namespace Quarn {

template <class T>
class ResetPointer {
 public:
  ResetPointer() : hook_(engine::Engine::AddResetHook([this] { pointer_ = nullptr; })) {}
  ~ResetPointer() { engine::Engine::RemoveResetHook(hook_); }
  // The hook holds this address: a class-wide pointer is neither copied nor moved.
  ResetPointer(const ResetPointer&) = delete;
  ResetPointer& operator=(const ResetPointer&) = delete;

  ResetPointer& operator=(T* pointer) {
    pointer_ = pointer;
    return *this;
  }
  T* Get() const { return pointer_; }
  T* operator->() const { return pointer_; }
  operator T*() const { return pointer_; }

 private:
  T* pointer_ = nullptr;
  engine::Engine::HookId hook_;
};

}  // namespace Quarn
