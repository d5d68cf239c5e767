/*
 * Exercises Event and its Subscription tokens. Handlers are added as object and member pairs or as
 * functions, and are removed by that pair, by handle or by releasing a token; a shared list of
 * call texts then shows who ran and in what order. Several tests change the list while it is being
 * invoked, or throw from a handler. The allocator defined below counts for the whole executable,
 * so a test must start and stop counting closely around the calls it measures.
 */
#include "engine/core/event.h"

#include <gtest/gtest.h>

#include <exception>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/testing/counting_allocator.h"

// This executable counts its allocations (to check that invoking an unchanged event, or a
// routine's cached wait, allocates nothing).
ORLIN_DEFINE_COUNTING_ALLOCATOR();

namespace engine {
namespace {

// Writes to a list it does not own, which must outlive it. Each method leaves a different text, so
// a call that reaches the wrong member shows up.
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
  // The list was a, b, a other, a, b const. The second a pair and the const one are gone, and
  // since "a:1" still comes first, it was the later duplicate that was removed.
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
  // An empty function is not added, and the handle returned for it tests as false.
  EXPECT_FALSE(event.Add(std::function<void(int)>()));
  EXPECT_NE(first, second);
  event.Remove(first);
  // A handle that was already removed is ignored, and the second handler stays.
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
  // Declared before the lambdas, which capture them by reference. They get their values when Add
  // returns, which is before Invoke reads them.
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
  // The "first" handler adds one more "added" on this call too, but that one waits for the next
  // call, so the text appears once.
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
  // Plain Invoke lets the exception through and stops there, so the second handler is not reached.
  EXPECT_THROW(event.Invoke(), std::runtime_error);
  EXPECT_EQ(calls, 0);
}

TEST(EventTest, InvokeIsolatedHandsEachExceptionOverAndRunsTheRest) {
  std::vector<std::string> calls;
  std::vector<std::string> errors;
  Event<int> event;
  EventHandle later;
  event.Add([&](int v) {
    calls.push_back("first:" + std::to_string(v));
    throw std::runtime_error("first failed");
  });
  event.Add([&](int) {
    calls.push_back("second");
    event.Remove(later);  // not reached yet: skipped, as in Invoke
    throw std::logic_error("second failed");
  });
  event.Add([&](int) { calls.push_back("third"); });
  later = event.Add([&](int) { calls.push_back("later"); });
  // An exception_ptr gives no access to its message, so it is rethrown and caught here to read it.
  const auto onError = [&](std::exception_ptr error) {
    try {
      std::rethrow_exception(error);
    } catch (const std::exception& e) {
      errors.push_back(e.what());
    }
  };
  event.InvokeIsolated(onError, 7);
  // Both throwing handlers are followed by the next one in the list. The removal that "second"
  // made before it threw still counts, so "later" does not run.
  EXPECT_EQ(calls, (std::vector<std::string>{"first:7", "second", "third"}));
  EXPECT_EQ(errors, (std::vector<std::string>{"first failed", "second failed"}));

  // A callback that throws leaves the call.
  calls.clear();
  EXPECT_THROW(event.InvokeIsolated([](std::exception_ptr e) { std::rethrow_exception(e); }, 1),
               std::runtime_error);
  // The callback rethrows the first error, so neither "second" nor "third" runs.
  EXPECT_EQ(calls, (std::vector<std::string>{"first:1"}));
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
  test::StartCountingAllocations();
  event.Add(&counter, &Counter::Add);
  // A check on the counter itself: if it saw nothing here, the zeros expected below would prove
  // nothing.
  ASSERT_GT(test::StopCountingAllocations(), 0) << "the counter must see the allocations of Add";
  // Runs outside the counted stretch, so anything a first call after Add might set up is not
  // measured.
  event.Invoke(1);

  test::StartCountingAllocations();
  for (int i = 0; i < 100; ++i) event.Invoke(2);
  EXPECT_EQ(test::StopCountingAllocations(), 0);
  // One call with 1 and a hundred with 2: 1 + 200 = 201, for the lambda and the member handler
  // alike.
  EXPECT_EQ(total, 201);
  EXPECT_EQ(counter.total, 201);

  int errors = 0;
  test::StartCountingAllocations();
  for (int i = 0; i < 100; ++i) event.InvokeIsolated([&](std::exception_ptr) { ++errors; }, 1);
  EXPECT_EQ(test::StopCountingAllocations(), 0) << "InvokeIsolated allocates nothing either";
  EXPECT_EQ(errors, 0);
  // The hundred isolated calls with 1 bring 201 to 301.
  EXPECT_EQ(total, 301);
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
  // The handle came from the original, yet it also names the copied handler.
  copy.Remove(handle);
  EXPECT_TRUE(copy.Empty());
}

TEST(SubscriptionTest, TokenRemovesItsHandlerWhenReleased) {
  std::vector<std::string> calls;
  Listener a{"a", &calls};
  Listener b{"b", &calls};
  Event<int> event;
  Subscription kept = event.Subscribe(&a, &Listener::OnValue);
  {
    Subscription scoped = event.Subscribe(&b, &Listener::OnConst);
    event.Invoke(1);
  }  // b's token goes out of scope
  event.Invoke(2);
  Subscription moved = std::move(kept);
  EXPECT_FALSE(kept.Active());
  event.Invoke(3);
  // The new handler is subscribed first, then the assignment drops a's, so call 4 gives "fn:4"
  // alone.
  moved = event.Subscribe([&](int v) { calls.push_back("fn:" + std::to_string(v)); });
  event.Invoke(4);  // assigning over a token releases its old handler
  moved.Reset();
  moved.Reset();  // twice: nothing more
  event.Invoke(5);
  EXPECT_EQ(calls, (std::vector<std::string>{"a:1", "b const:1", "a:2", "a:3", "fn:4"}));
  EXPECT_TRUE(event.Empty());
  EXPECT_FALSE(event.Subscribe(Event<int>::Handler{}).Active()) << "an empty function adds nothing";
}

TEST(SubscriptionTest, TokenOutlivesItsEventOrItsHandler) {
  int calls = 0;
  // Declared outside the block so that it outlives the event.
  Subscription token;
  {
    Event<> event;
    token = event.Subscribe([&] { ++calls; });
    EXPECT_TRUE(token.Active());
    event.Clear();  // an engine reset clears class-wide events
    EXPECT_FALSE(token.Active());
    // Subscribed again so that the token is live when the event is destroyed, a different end from
    // the Clear above.
    token = event.Subscribe([&] { ++calls; });
  }
  EXPECT_FALSE(token.Active());
  token.Reset();  // the event is gone: nothing to remove, no access to it
  EXPECT_EQ(calls, 0);
}

TEST(SubscriptionTest, MovedEventKeepsItsTokens) {
  int calls = 0;
  Event<> first;
  Subscription token = first.Subscribe([&] { ++calls; });
  Event<> second = std::move(first);
  second.Invoke();
  EXPECT_TRUE(token.Active());
  Event<> third;
  third = std::move(second);
  token.Reset();
  third.Invoke();
  // Only second.Invoke counted. The token followed the list through a move construction and a move
  // assignment, so resetting it emptied third.
  EXPECT_EQ(calls, 1);
  EXPECT_TRUE(third.Empty());

  Event<> copied;
  Subscription original = copied.Subscribe([&] { ++calls; });
  Event<> copy = copied;
  original.Reset();  // the copy's handler has no token
  copy.Invoke();
  EXPECT_EQ(calls, 2);
}

TEST(SubscriptionTest, ListReleasesEveryToken) {
  int calls = 0;
  Event<> a;
  Event<int> b;
  Subscriptions list;
  list.Add(a.Subscribe([&] { ++calls; }));
  list.Add(b.Subscribe([&](int v) { calls += v; }));
  a.Invoke();
  b.Invoke(10);
  list.Clear();
  EXPECT_TRUE(list.Empty());
  a.Invoke();
  b.Invoke(10);
  // One from a and ten from b before Clear, and nothing from the calls after it.
  EXPECT_EQ(calls, 11);
  EXPECT_TRUE(a.Empty());
  EXPECT_TRUE(b.Empty());
}

}  // namespace
}  // namespace engine
