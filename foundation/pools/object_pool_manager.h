// The registry of plain-object pools, keyed by exact class. Main thread only.
#pragma once

#include <memory>
#include <type_traits>
#include <typeindex>
#include <unordered_map>
#include <utility>

#include "foundation/pools/object_pool.h"

namespace Quarn {

class ObjectPoolManager {
 public:
  ObjectPoolManager() = delete;

  // A T from T's pool (the pool is made on first use), after `initializer(obj)` has run.
  template <class T>
  static std::unique_ptr<T> CreateObject() {
    return PoolOf<T>().Get();
  }
  template <class T, class Init>
  static std::unique_ptr<T> CreateObject(Init&& initializer) {
    std::unique_ptr<T> obj = PoolOf<T>().Get();
    std::forward<Init>(initializer)(*obj);
    return obj;
  }

  // Gives `obj` to the pool of its exact run-time class; drops it when that class has none.
  static void ReturnObject(std::unique_ptr<IPoolObject> obj);

  // A deleter that gives the object back to its pool instead of deleting it, for objects
  // taken for one scope (see CachedList).
  struct ReturnToPool {
    void operator()(IPoolObject* obj) const { ReturnObject(std::unique_ptr<IPoolObject>(obj)); }
  };

  // Registers a new empty pool under T, replacing any pool T had.
  template <class T>
  static void RegisterPool() {
    Pools()[std::type_index(typeid(T))] = std::make_unique<ObjectPool<T>>();
  }

  // The pool of T, or null when T has none.
  template <class T>
  static ObjectPool<T>* FindPool() {
    auto it = Pools().find(std::type_index(typeid(T)));
    return it == Pools().end() ? nullptr : static_cast<ObjectPool<T>*>(it->second.get());
  }

 private:
  template <class T>
  static ObjectPool<T>& PoolOf() {
    static_assert(std::is_base_of_v<IPoolObject, T>, "pooled classes implement IPoolObject");
    if (ObjectPool<T>* pool = FindPool<T>()) return *pool;
    RegisterPool<T>();
    return *FindPool<T>();
  }

  static std::unordered_map<std::type_index, std::unique_ptr<IObjectPool>>& Pools();
};

}  // namespace Quarn
