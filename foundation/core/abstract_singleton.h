// The plain-object singleton: created with T's parameterless constructor on the first call of
// Instance and kept until the next engine reset, which deletes it (the next call makes a new
// one). T's constructor and destructor must be reachable from this class (public, or protected
// with `friend class Quarn::AbstractSingleton<T>;`).
#pragma once

#include "foundation/core/engine_reset.h"
#include "foundation/core/i_singleton.h"

namespace Quarn {

template <class T>
class AbstractSingleton : public ISingleton {
 public:
  static T& Instance() {
    // Not released at exit: the instance outlives every user, including static destructors.
    if (s_instance == nullptr) {
      DeleteAtEngineReset(s_instance);
      s_instance = new T();
    }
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
