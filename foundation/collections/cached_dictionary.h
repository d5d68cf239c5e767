// A dictionary taken from its plain-object pool for one operation and given back at the end of
// the scope that holds it (also when that scope is left by an exception). It comes back empty.
#pragma once

#include <memory>
#include <unordered_map>

#include "foundation/pools/object_pool_manager.h"
#include "foundation/pools/pooled_handle.h"

namespace Quarn {

template <class TKey, class TValue>
class CachedDictionary : public std::unordered_map<TKey, TValue>, public IPoolObject {
 public:
  using Handle = PooledHandle<CachedDictionary>;

  CachedDictionary() = default;

  // An empty dictionary from the pool of this exact class.
  static Handle Get() { return Handle(ObjectPoolManager::CreateObject<CachedDictionary>()); }

  void OnReturnedToPool() override { this->clear(); }
};

}  // namespace Quarn
