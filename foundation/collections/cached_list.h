// A list taken from its plain-object pool for one operation and given back at the end of the
// scope that holds it (also when that scope is left by an exception). It comes back empty.
//
//   auto nodes = CachedList<engine::SceneNode*>::Get();
//   nodes->push_back(node);
//   // ... given back (and cleared) when `nodes` goes out of scope, or at nodes.Dispose()
#pragma once

#include <memory>
#include <vector>

#include "foundation/pools/object_pool_manager.h"
#include "foundation/pools/pooled_handle.h"

namespace Quarn {

template <class T>
class CachedList : public std::vector<T>, public IPoolObject {
 public:
  using Handle = PooledHandle<CachedList>;

  CachedList() = default;

  // An empty list from the pool of this exact class.
  static Handle Get() { return Handle(ObjectPoolManager::CreateObject<CachedList>()); }

  void OnReturnedToPool() override { this->clear(); }
};

}  // namespace Quarn
