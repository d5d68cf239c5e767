// A thread's reusable buffer (a string or a vector) for work that repeats, such as an autosave
// serialising the same record sets every 30 seconds: the storage stays with the thread, so
// repeated uses allocate nothing once it is large enough. Leases nest (work that starts the same
// work again while its buffer is in use gets a buffer of its own) and end with their scope, which
// empties the buffer.
#pragma once

#include <cstddef>
#include <memory>
#include <vector>

namespace engine {

template <class T>
class ScratchLease {
 public:
  ScratchLease() {
    Pool& pool = ThePool();
    if (pool.depth == pool.buffers.size()) pool.buffers.push_back(std::make_unique<T>());
    value_ = pool.buffers[pool.depth++].get();
    value_->clear();
  }
  ~ScratchLease() {
    value_->clear();  // what it holds is let go; its storage stays for the next lease
    --ThePool().depth;
  }
  ScratchLease(const ScratchLease&) = delete;
  ScratchLease& operator=(const ScratchLease&) = delete;

  T& operator*() const { return *value_; }
  T* operator->() const { return value_; }

 private:
  struct Pool {
    std::vector<std::unique_ptr<T>> buffers;
    std::size_t depth = 0;
  };
  static Pool& ThePool() {
    thread_local Pool pool;
    return pool;
  }
  T* value_ = nullptr;
};

}  // namespace engine
