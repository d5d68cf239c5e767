/*
 * Tests the event bus together with the object pools that feed it: which listeners a send reaches,
 * in what order, and when the event object goes back for reuse. The listener tests register
 * handlers that write into local variables, send events and compare what was recorded. The bus and
 * the pools outlive a test, so listeners are removed before the locals they capture go out of
 * scope, and the pool counts rely on event classes that no other test sends. The last test covers
 * the singleton base on its own.
 */
#include "foundation/events/event_system.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "foundation/events/game_events.h"
#include "foundation/events/menu_switch_event.h"  // compiles against the forward-declared Menu

namespace Quarn {
namespace {

// Test-only event classes, one per concern, so that the bus and pool singletons carry nothing
// from one test to the next.
struct OrderEvent : GameEvent {
  int value = 0;
};
struct RemovalEvent : GameEvent {};
struct SnapshotEvent : GameEvent {};
struct OuterEvent : GameEvent {};
struct InnerEvent : GameEvent {};
struct ThrowEvent : GameEvent {};
struct UnpooledEvent : GameEvent {};
struct ReuseEvent : GameEvent {
  std::string text;
  void OnReturnedToPool() override { text.clear(); }
};

EventSystem& Bus() {
  return EventSystem::Instance();
}

// StashEvent derives from GameEvent, yet the GameEvent listener stays silent: dispatch goes by the
// event's own class, so listening for the base is no way to hear every event.
TEST(EventSystemTest, DispatchesByExactClassOnly) {
  int baseCalls = 0, stashCalls = 0, achievementCalls = 0;
  std::string seenKey;
  EventSystem::EventDelegate<GameEvent> onBase = [&](GameEvent&) { ++baseCalls; };
  EventSystem::EventDelegate<StashEvent> onStash = [&](StashEvent& e) {
    ++stashCalls;
    seenKey = e.Key;
  };
  EventSystem::EventDelegate<AchievementEvent> onAchievement = [&](AchievementEvent&) {
    ++achievementCalls;
  };
  Bus().AddListener(onBase);
  Bus().AddListener(onStash);
  Bus().AddListener(onAchievement);

  EventSystemExtensions::SendEvent<StashEvent>(Bus(), [](StashEvent& e) { e.Key = "volume"; });

  EXPECT_EQ(stashCalls, 1);
  EXPECT_EQ(seenKey, "volume");
  EXPECT_EQ(baseCalls, 0);
  EXPECT_EQ(achievementCalls, 0);
  Bus().RemoveListener(onBase);
  Bus().RemoveListener(onStash);
  Bus().RemoveListener(onAchievement);
  EXPECT_EQ(Bus().ListenerCount<StashEvent>(), 0u);
}

TEST(EventSystemTest, SendReturnsEventToPoolForReuseWithFieldsCleared) {
  // Kept only to compare addresses: once SendEvent returns, the object belongs to the pool again.
  const ReuseEvent* first = nullptr;
  EventSystemExtensions::SendEvent<ReuseEvent>(Bus(), [&](ReuseEvent& e) {
    first = &e;
    e.text = "left over";
  });
  ASSERT_NE(ObjectPoolManager::FindPool<ReuseEvent>(), nullptr);
  EXPECT_EQ(ObjectPoolManager::FindPool<ReuseEvent>()->FreeCount(), 1u);

  const ReuseEvent* second = nullptr;
  std::string textBeforeInit = "unset";
  EventSystemExtensions::SendEvent<ReuseEvent>(Bus(), [&](ReuseEvent& e) {
    second = &e;
    // Read before this send assigns anything, so it shows what the pool handed out; without the
    // clear in OnReturnedToPool it would still be "left over".
    textBeforeInit = e.text;
  });
  // The same address proves reuse, and the free count of 1 afterwards proves that the second send
  // made no extra object.
  EXPECT_EQ(second, first);
  EXPECT_EQ(textBeforeInit, "");
  EXPECT_EQ(ObjectPoolManager::FindPool<ReuseEvent>()->FreeCount(), 1u);
}

TEST(EventSystemTest, FrameworkEventsClearTheirFieldsOnReturn) {
  auto achievement = ObjectPoolManager::CreateObject<AchievementEvent>([](AchievementEvent& e) {
    e.AchievementId = "a1";
    e.Completed = true;
    e.ShouldDisplayNotification = true;
  });
  Bus().SendEvent(std::move(achievement));
  // Takes the object the send has just given back, so its fields show what OnReturnedToPool left
  // in them.
  auto reused = ObjectPoolManager::CreateObject<AchievementEvent>();
  EXPECT_EQ(reused->AchievementId, "");
  EXPECT_FALSE(reused->Completed);
  EXPECT_FALSE(reused->ShouldDisplayNotification);

  EventSystemExtensions::SendEvent<NetworkReachabilityEvent>(
      Bus(), [](auto& e) { e.Reachability = NetworkReachability::ReachableViaLocalAreaNetwork; });
  EXPECT_EQ(ObjectPoolManager::CreateObject<NetworkReachabilityEvent>()->Reachability,
            NetworkReachability::NotReachable);

  // The application state events keep their value: every sender sets it.
  EventSystemExtensions::SendEvent<ApplicationFocusEvent>(Bus(),
                                                          [](auto& e) { e.IsFocused = true; });
  // ApplicationFocusEvent inherits the empty OnReturnedToPool, so the true set by the previous
  // send is still there.
  EXPECT_TRUE(ObjectPoolManager::CreateObject<ApplicationFocusEvent>()->IsFocused);
}

TEST(EventSystemTest, DirectlyConstructedEventWithoutPoolReachesListenersAndIsDropped) {
  int calls = 0;
  EventSystem::EventDelegate<UnpooledEvent> listener = [&](UnpooledEvent&) { ++calls; };
  Bus().AddListener(listener);
  // Built without CreateObject, so no pool exists for the class and none is made by sending: the
  // lookup below stays null. This holds only while nothing else in the process creates a pooled
  // UnpooledEvent.
  Bus().SendEvent(std::make_unique<UnpooledEvent>());
  EXPECT_EQ(calls, 1);
  EXPECT_EQ(ObjectPoolManager::FindPool<UnpooledEvent>(), nullptr);
  Bus().RemoveListener(listener);
}

struct Recorder {
  std::vector<std::string>* log;
  void OnOrder(OrderEvent&) { log->push_back("member"); }
};
// A plain function cannot capture the test's log, so it goes through this pointer, which must be
// set before OnOrderFree runs.
std::vector<std::string>* g_log = nullptr;
void OnOrderFree(OrderEvent&) {
  g_log->push_back("free");
}

// The same member listener is added first and last to tell the two removal orders apart. From
// member, lambda, free, member, taking the last occurrence leaves member, lambda, free; taking the
// first would leave lambda, free, member.
TEST(EventSystemTest, ListenersRunInOrderAndRemovalTakesTheLastOccurrence) {
  std::vector<std::string> log;
  g_log = &log;
  Recorder recorder{&log};
  EventSystem::EventDelegate<OrderEvent> lambda = [&](OrderEvent&) { log.push_back("lambda"); };

  // The delegate is built afresh here and again for removal, so the bus must match it by object
  // and member function, not by identity.
  Bus().AddListener<OrderEvent>({&recorder, &Recorder::OnOrder});
  Bus().AddListener(lambda);
  Bus().AddListener<OrderEvent>(&OnOrderFree);
  Bus().AddListener<OrderEvent>({&recorder, &Recorder::OnOrder});
  EventSystemExtensions::SendEvent<OrderEvent>(Bus());
  EXPECT_EQ(log, (std::vector<std::string>{"member", "lambda", "free", "member"}));

  log.clear();
  Bus().RemoveListener<OrderEvent>({&recorder, &Recorder::OnOrder});  // the later one goes
  Bus().RemoveListener<OrderEvent>([](OrderEvent&) {});  // never added: nothing changes
  EventSystemExtensions::SendEvent<OrderEvent>(Bus());
  EXPECT_EQ(log, (std::vector<std::string>{"member", "lambda", "free"}));

  Bus().RemoveListener<OrderEvent>(&OnOrderFree);
  Bus().RemoveListener(lambda);
  Bus().RemoveListener<OrderEvent>({&recorder, &Recorder::OnOrder});
  EXPECT_EQ(Bus().ListenerCount<OrderEvent>(), 0u);
  log.clear();
  EventSystemExtensions::SendEvent<OrderEvent>(Bus());
  EXPECT_TRUE(log.empty());
}

// A send walks the listeners as they stood when it began. The first send therefore still reaches
// "second", removed while it runs, and skips "added"; the next send shows both changes.
TEST(EventSystemTest, ChangesDuringASendApplyFromTheNextSend) {
  std::vector<std::string> log;
  EventSystem::EventDelegate<SnapshotEvent> second = [&](SnapshotEvent&) {
    log.push_back("second");
  };
  EventSystem::EventDelegate<SnapshotEvent> added = [&](SnapshotEvent&) { log.push_back("added"); };
  bool changed = false;
  EventSystem::EventDelegate<SnapshotEvent> first = [&](SnapshotEvent&) {
    log.push_back("first");
    // Makes the change once only. Otherwise the second send would register "added" again, and the
    // single removal at the end would leave one registration behind, holding references to dead
    // locals.
    if (changed) return;
    changed = true;
    Bus().RemoveListener(second);
    Bus().AddListener(added);
  };
  Bus().AddListener(first);
  Bus().AddListener(second);

  EventSystemExtensions::SendEvent<SnapshotEvent>(Bus());
  EXPECT_EQ(log, (std::vector<std::string>{"first", "second"}));
  log.clear();
  EventSystemExtensions::SendEvent<SnapshotEvent>(Bus());
  EXPECT_EQ(log, (std::vector<std::string>{"first", "added"}));
  Bus().RemoveListener(first);
  Bus().RemoveListener(added);
}

// The inner send completes inside outerA, before outerB runs. The outer event must stay out of its
// pool until its last listener is done, or a nested send of the same class could take and
// overwrite an object still being delivered.
TEST(EventSystemTest, NestedSendDispatchesAtOnceAndOuterEventIsPooledAfterItsListeners) {
  std::vector<std::string> log;
  EventSystem::EventDelegate<OuterEvent> outerA = [&](OuterEvent&) {
    log.push_back("outerA");
    EventSystemExtensions::SendEvent<InnerEvent>(Bus());
    // Looked up from inside the listener: a free count above 0 here would mean that the event was
    // given back too early.
    auto* pool = ObjectPoolManager::FindPool<OuterEvent>();
    log.push_back(pool && pool->FreeCount() > 0 ? "outer pooled" : "outer held");
  };
  EventSystem::EventDelegate<OuterEvent> outerB = [&](OuterEvent&) { log.push_back("outerB"); };
  EventSystem::EventDelegate<InnerEvent> inner = [&](InnerEvent&) { log.push_back("inner"); };
  Bus().AddListener(outerA);
  Bus().AddListener(outerB);
  Bus().AddListener(inner);

  EventSystemExtensions::SendEvent<OuterEvent>(Bus());
  EXPECT_EQ(log, (std::vector<std::string>{"outerA", "inner", "outer held", "outerB"}));
  EXPECT_EQ(ObjectPoolManager::FindPool<OuterEvent>()->FreeCount(), 1u);
  Bus().RemoveListener(outerA);
  Bus().RemoveListener(outerB);
  Bus().RemoveListener(inner);
}

// The bus does not isolate listeners as IsolatedEvent does: an exception leaves SendEvent at once,
// skipping both the later listeners and the return to the pool, hence the free count of 0.
TEST(EventSystemTest, ThrowingListenerStopsTheSendAndTheEventIsNotPooled) {
  int laterCalls = 0;
  EventSystem::EventDelegate<ThrowEvent> thrower = [](ThrowEvent&) {
    throw std::runtime_error("listener failed");
  };
  EventSystem::EventDelegate<ThrowEvent> later = [&](ThrowEvent&) { ++laterCalls; };
  Bus().AddListener(thrower);
  Bus().AddListener(later);

  EXPECT_THROW(EventSystemExtensions::SendEvent<ThrowEvent>(Bus()), std::runtime_error);
  EXPECT_EQ(laterCalls, 0);
  EXPECT_EQ(ObjectPoolManager::FindPool<ThrowEvent>()->FreeCount(), 0u);
  Bus().RemoveListener(thrower);
  Bus().RemoveListener(later);
}

// Pins only that something is thrown, not its type.
TEST(EventSystemTest, NullEventIsRejected) {
  EXPECT_ANY_THROW(Bus().SendEvent(nullptr));
}

// The counter is static, so it can be read before any instance exists.
struct Counted : AbstractSingleton<Counted> {
  static inline int constructed = 0;
  Counted() { ++constructed; }
};

TEST(AbstractSingletonTest, CreatesOnFirstAccessAndKeepsOneInstance) {
  // Holds only if nothing in the process has called Counted::Instance() before this point.
  EXPECT_EQ(Counted::constructed, 0);
  Counted& first = Counted::Instance();
  EXPECT_EQ(Counted::constructed, 1);
  EXPECT_EQ(&Counted::Instance(), &first);
  EXPECT_EQ(Counted::constructed, 1);
  EXPECT_NE(dynamic_cast<ISingleton*>(&first), nullptr);
}

}  // namespace
}  // namespace Quarn
