/*
 * Fills one snapshot from two sources, the allocator's totals and the kernel's resident page
 * count.
 */
#include "engine/core/memory_profiler.h"

#include <malloc.h>
#include <unistd.h>

#include <fstream>

namespace engine {

MemoryCounters MemoryProfiler::Read() {
  MemoryCounters out;
  const struct mallinfo2 info = mallinfo2();
  out.heapSize = info.arena + info.hblkhd;
  out.allocated = info.uordblks + info.hblkhd;
  out.unusedReserved = info.fordblks;
  std::ifstream statm("/proc/self/statm");
  std::uint64_t size = 0, resident = 0;
  // The counts are in pages: 300 pages of 4096 bytes give 1228800. If the read fails, reserved
  // stays 0.
  if (statm >> size >> resident) {
    const long page = sysconf(_SC_PAGESIZE);
    out.reserved = resident * static_cast<std::uint64_t>(page > 0 ? page : 4096);
  }
  return out;
}

}  // namespace engine
