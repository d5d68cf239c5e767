#pragma once
// Counts heap allocations made on the calling thread, for tests and benchmarks that check a path
// allocates nothing. The counting replacement of the global allocation functions (forwarding to
// malloc and free) must live in the executable's own code: exactly one source file of each
// executable that uses the counter writes ORLIN_DEFINE_COUNTING_ALLOCATOR() at namespace scope.
//
//   engine::test::StartCountingAllocations();
//   ...;
//   EXPECT_EQ(engine::test::StopCountingAllocations(), 0);

#include <cstdint>
#include <cstdlib>
#include <new>

namespace engine::test {

namespace detail {
// Defined by ORLIN_DEFINE_COUNTING_ALLOCATOR.
extern thread_local bool t_countAllocations;
extern thread_local std::int64_t t_allocations;

inline void* CountedAlloc(std::size_t size) {
  if (t_countAllocations) ++t_allocations;
  return std::malloc(size == 0 ? 1 : size);
}
}  // namespace detail

// Resets this thread's count and counts from now on.
inline void StartCountingAllocations() {
  detail::t_allocations = 0;
  detail::t_countAllocations = true;
}

// Stops counting; returns the allocations counted since the start.
inline std::int64_t StopCountingAllocations() {
  detail::t_countAllocations = false;
  return detail::t_allocations;
}

// The allocations counted on this thread since the last start.
inline std::int64_t CountedAllocations() {
  return detail::t_allocations;
}

}  // namespace engine::test

// The counting operator new forwards to malloc and its delete to free; optimised GCC builds
// inline them and mistake the pair for a mismatch, hence the diagnostic is off for the rest of
// the defining file.
#if defined(__GNUC__) && !defined(__clang__)
#define ORLIN_COUNTING_ALLOCATOR_PRAGMA \
  _Pragma("GCC diagnostic ignored \"-Wmismatched-new-delete\"")
#else
#define ORLIN_COUNTING_ALLOCATOR_PRAGMA
#endif

// clang-format off
#define ORLIN_DEFINE_COUNTING_ALLOCATOR()                                                         \
  ORLIN_COUNTING_ALLOCATOR_PRAGMA                                                                 \
  namespace engine::test::detail {                                                                \
  thread_local bool t_countAllocations = false;                                                   \
  thread_local std::int64_t t_allocations = 0;                                                    \
  }                                                                                               \
  void* operator new(std::size_t size) {                                                          \
    if (void* p = ::engine::test::detail::CountedAlloc(size)) return p;                           \
    throw std::bad_alloc();                                                                       \
  }                                                                                               \
  void* operator new[](std::size_t size) { return operator new(size); }                           \
  void* operator new(std::size_t size, const std::nothrow_t&) noexcept {                          \
    return ::engine::test::detail::CountedAlloc(size);                                            \
  }                                                                                               \
  void* operator new[](std::size_t size, const std::nothrow_t& tag) noexcept {                    \
    return operator new(size, tag);                                                               \
  }                                                                                               \
  void operator delete(void* p) noexcept { std::free(p); }                                        \
  void operator delete[](void* p) noexcept { std::free(p); }                                      \
  void operator delete(void* p, std::size_t) noexcept { std::free(p); }                           \
  void operator delete[](void* p, std::size_t) noexcept { std::free(p); }                         \
  void operator delete(void* p, const std::nothrow_t&) noexcept { std::free(p); }                 \
  void operator delete[](void* p, const std::nothrow_t&) noexcept { std::free(p); }               \
  static_assert(true, "")
// clang-format on
