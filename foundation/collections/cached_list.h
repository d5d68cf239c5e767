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

namespace Quarn {

template <class T>
class CachedList : public std::vector<T>, public IPoolObject {
 public:
  // Owns a list while taken; gives it back to the pool when destroyed or disposed.
  class Handle {
   public:
    explicit Handle(std::unique_ptr<CachedList> list) : list_(list.release()) {}
    CachedList* operator->() const { return list_.get(); }
    CachedList& operator*() const { return *list_; }
    CachedList* get() const { return list_.get(); }
    // Gives the list back now; the handle is empty afterwards.
    void Dispose() { list_.reset(); }

   private:
    std::unique_ptr<CachedList, ObjectPoolManager::ReturnToPool> list_;
  };

  CachedList() = default;

  // An empty list from the pool of this exact class.
  static Handle Get() { return Handle(ObjectPoolManager::CreateObject<CachedList>()); }

  void OnReturnedToPool() override { this->clear(); }
};

}  // namespace Quarn
