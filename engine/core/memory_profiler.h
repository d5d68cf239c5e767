// The process's memory counters, in bytes (the profiler's figures for a statistics display):
// from the C library's allocator (mallinfo2) and the kernel's page counts (/proc/self/statm).
#pragma once

#include <cstdint>

namespace engine {

struct MemoryCounters {
  std::uint64_t heapSize = 0;        // the allocator's arena and mapped blocks
  std::uint64_t allocated = 0;       // in use by allocations
  std::uint64_t reserved = 0;        // resident pages of the process
  std::uint64_t unusedReserved = 0;  // free space the allocator holds
};

class MemoryProfiler {
 public:
  MemoryProfiler() = delete;
  static MemoryCounters Read();
};

}  // namespace engine
