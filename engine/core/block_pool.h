// Reused blocks for small objects a frame makes and drops again and again (the routines' frames
// and states): each thread keeps the freed blocks by size class and hands them out again, so a
// steady frame allocates nothing once the classes have their blocks. Larger requests go to the
// heap. A block may be freed on another thread than the one it came from.
#pragma once

#include <cstddef>
#include <new>

namespace engine::detail {

class BlockPool {
 public:
  // Blocks are rounded up to this many bytes; requests above kLargest go to the heap.
  static constexpr std::size_t kGranule = 64;
  static constexpr std::size_t kLargest = 4096;

  static void* Allocate(std::size_t size);
  static void Free(void* block, std::size_t size) noexcept;
  // Free blocks this thread holds, for tests.
  static std::size_t FreeBlocks();
};

// An allocator over the pool, for std::allocate_shared.
template <class T>
struct PoolAllocator {
  using value_type = T;
  PoolAllocator() = default;
  template <class U>
  PoolAllocator(const PoolAllocator<U>&) noexcept {}  // NOLINT(google-explicit-constructor)
  T* allocate(std::size_t n) { return static_cast<T*>(BlockPool::Allocate(n * sizeof(T))); }
  void deallocate(T* p, std::size_t n) noexcept { BlockPool::Free(p, n * sizeof(T)); }
  template <class U>
  bool operator==(const PoolAllocator<U>&) const noexcept {
    return true;
  }
};

}  // namespace engine::detail
