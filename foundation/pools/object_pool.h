// Pools of plain objects, one per exact class. An object taken from a pool is owned by the
// taker (std::unique_ptr) until it is given back; the pool then calls its OnReturnedToPool.
#pragma once

#include <memory>
#include <utility>
#include <vector>

namespace Quarn {

class IPoolObject {
 public:
  virtual ~IPoolObject() = default;
  // Called right after the object has been put back: clear what the next user must not see.
  virtual void OnReturnedToPool() = 0;
};

class IObjectPool {
 public:
  virtual ~IObjectPool() = default;
  // `obj` must be of the pool's exact class.
  virtual void Free(std::unique_ptr<IPoolObject> obj) = 0;
};

template <class T>
class ObjectPool final : public IObjectPool {
 public:
  // A free object, or a new one when none is free.
  std::unique_ptr<T> Get() {
    if (freeInstances_.empty()) return std::make_unique<T>();
    std::unique_ptr<T> obj = std::move(freeInstances_.back());
    freeInstances_.pop_back();
    return obj;
  }

  void Free(std::unique_ptr<IPoolObject> obj) override {
    if (!obj) return;
    T* typed = static_cast<T*>(obj.release());
    freeInstances_.emplace_back(typed);
    typed->OnReturnedToPool();
  }

  std::size_t FreeCount() const { return freeInstances_.size(); }

 private:
  std::vector<std::unique_ptr<T>> freeInstances_;
};

}  // namespace Quarn
