// Owns a pooled plain object taken for one scope; gives it back to its pool when destroyed or
// disposed (also when the scope is left by an exception).
#pragma once

#include <memory>

#include "foundation/pools/object_pool_manager.h"

namespace Quarn {

template <class L>
class PooledHandle {
 public:
  explicit PooledHandle(std::unique_ptr<L> object) : object_(object.release()) {}
  L* operator->() const { return object_.get(); }
  L& operator*() const { return *object_; }
  L* get() const { return object_.get(); }
  // Gives the object back now; the handle is empty afterwards.
  void Dispose() { object_.reset(); }

 private:
  std::unique_ptr<L, ObjectPoolManager::ReturnToPool> object_;
};

}  // namespace Quarn
