// The plain-object singleton: created with T's parameterless constructor on the first call of
// Instance and kept for the whole run. T's constructor must be reachable from this class (public,
// or protected with `friend class Quarn::AbstractSingleton<T>;`).
#pragma once

#include "foundation/core/i_singleton.h"

namespace Quarn {

template <class T>
class AbstractSingleton : public ISingleton {
 public:
  static T& Instance() {
    // Never released: the instance outlives every user, including static destructors.
    if (s_instance == nullptr) s_instance = new T();
    return *s_instance;
  }

  AbstractSingleton(const AbstractSingleton&) = delete;
  AbstractSingleton& operator=(const AbstractSingleton&) = delete;

 protected:
  AbstractSingleton() = default;

 private:
  static inline T* s_instance = nullptr;
};

}  // namespace Quarn
