#include "engine/core/event.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <new>
#include <stdexcept>
#include <string>
#include <vector>

// Counts allocations made on this thread while counting is on (to check that invoking an
// unchanged event, or a routine's cached wait, allocates nothing). Shared with routine_test.cpp.
namespace engine::test {
thread_local bool t_countAllocations = false;
thread_local int t_allocations = 0;
}  // namespace engine::test
using engine::test::t_allocations;
using engine::test::t_countAllocations;

// The counting operator new below forwards to malloc and its delete to free; optimised
// builds inline them and mistake the pair for a mismatch.
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
#endif
// clang-format off
void* operator new(std::size_t size) {
  if (t_countAllocations) ++t_allocations;
  if (void* p = std::malloc(size == 0 ? 1 : size)) return p;
  throw std::bad_alloc();
}
void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
  if (t_countAllocations) ++t_allocations;
  return std::malloc(size == 0 ? 1 : size);
}
void* operator new[](std::size_t size) { return operator new(size); }
void* operator new[](std::size_t size, const std::nothrow_t& tag) noexcept { return operator new(size, tag); }
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }
void operator delete(void* p, const std::nothrow_t&) noexcept { std::free(p); }
void operator delete[](void* p, const std::nothrow_t&) noexcept { std::free(p); }
// clang-format on

namespace engine {
namespace {

struct Listener {
  std::string name;
  std::vector<std::string>* calls;
  void OnValue(int value) { calls->push_back(name + ":" + std::to_string(value)); }
  void OnOther(int value) { calls->push_back(name + " other:" + std::to_string(value)); }
  void OnConst(int value) const { calls->push_back(name + " const:" + std::to_string(value)); }
};

TEST(EventTest, MembersAreRemovedByTheirObjectAndMemberPair) {
  std::vector<std::string> calls;
  Listener a{"a", &calls};
  Listener b{"b", &calls};
  Event<int> event;
  event.Add(&a, &Listener::OnValue);
  event.Add(&b, &Listener::OnValue);
  event.Add(&a, &Listener::OnOther);
  event.Add(&a, &Listener::OnValue);  // the same pair twice
  event.Add(&b, &Listener::OnConst);
  EXPECT_EQ(event.Count(), 5u);

  event.Remove(&a, &Listener::OnValue);  // the last of the two
  event.Remove(&b, &Listener::OnOther);  // never added: nothing happens
  event.Remove(&b, &Listener::OnConst);
  event.Invoke(1);
  EXPECT_EQ(calls, (std::vector<std::string>{"a:1", "b:1", "a other:1"}));

  calls.clear();
  event.Remove(&a, &Listener::OnValue);
  event.Remove(&a, &Listener::OnValue);  // none left
  event.Invoke(2);
  EXPECT_EQ(calls, (std::vector<std::string>{"b:2", "a other:2"}));
}

TEST(EventTest, FunctionsAreRemovedByTheirHandle) {
  std::vector<int> calls;
  Event<int> event;
  const EventHandle first = event.Add([&](int v) { calls.push_back(v); });
  const EventHandle second = event.Add([&](int v) { calls.push_back(10 * v); });
  EXPECT_FALSE(event.Add(std::function<void(int)>()));
  EXPECT_NE(first, second);
  event.Remove(first);
  event.Remove(first);
  event.Invoke(3);
  EXPECT_EQ(calls, (std::vector<int>{30}));
  event.Remove(second);
  EXPECT_TRUE(event.Empty());
  event.Invoke(4);
  EXPECT_EQ(calls, (std::vector<int>{30}));
}

TEST(EventTest, HandlersMayChangeTheListDuringInvoke) {
  std::vector<std::string> calls;
  Event<> event;
  EventHandle self;
  EventHandle later;
  event.Add([&] {
    calls.push_back("first");
    event.Remove(later);                           // not reached yet: skipped
    event.Add([&] { calls.push_back("added"); });  // runs from the next call on
  });
  self = event.Add([&] {
    calls.push_back("self-removing");
    event.Remove(self);
  });
  later = event.Add([&] { calls.push_back("later"); });
  event.Invoke();
  EXPECT_EQ(calls, (std::vector<std::string>{"first", "self-removing"}));

  calls.clear();
  event.Invoke();
  EXPECT_EQ(calls, (std::vector<std::string>{"first", "added"}));
}

TEST(EventTest, ClearDuringInvokeSkipsTheRest) {
  int calls = 0;
  Event<> event;
  event.Add([&] {
    ++calls;
    event.Clear();
  });
  event.Add([&] { ++calls; });
  event.Invoke();
  EXPECT_EQ(calls, 1);
  EXPECT_TRUE(event.Empty());
}

TEST(EventTest, ExceptionFromAHandlerLeavesInvoke) {
  int calls = 0;
  Event<> event;
  event.Add([] { throw std::runtime_error("handler failed"); });
  event.Add([&] { ++calls; });
  EXPECT_THROW(event.Invoke(), std::runtime_error);
  EXPECT_EQ(calls, 0);
}

struct Counter {
  int total = 0;
  void Add(int value) { total += value; }
};

TEST(EventTest, InvokingAnUnchangedEventAllocatesNothing) {
  int total = 0;
  Event<int> event;
  event.Add([&](int v) { total += v; });
  Counter counter;
  t_allocations = 0;
  t_countAllocations = true;
  event.Add(&counter, &Counter::Add);
  t_countAllocations = false;
  ASSERT_GT(t_allocations, 0) << "the counter must see the allocations of Add";
  event.Invoke(1);

  t_allocations = 0;
  t_countAllocations = true;
  for (int i = 0; i < 100; ++i) event.Invoke(2);
  t_countAllocations = false;
  EXPECT_EQ(t_allocations, 0);
  EXPECT_EQ(total, 201);
  EXPECT_EQ(counter.total, 201);
}

TEST(EventTest, CopyHasItsOwnList) {
  int calls = 0;
  Event<> original;
  const EventHandle handle = original.Add([&] { ++calls; });
  Event<> copy = original;
  original.Remove(handle);
  copy.Invoke();
  original.Invoke();
  EXPECT_EQ(calls, 1);
  copy.Remove(handle);
  EXPECT_TRUE(copy.Empty());
}

}  // namespace
}  // namespace engine
