// Event paths: the engine's multicast event, the framework's event bus with pooled events, and
// the periodic timer. Heap allocations made inside the timed loops are counted (this executable
// replaces the global allocation functions) and reported per operation as "allocs".
#include <benchmark/benchmark.h>

#include <cstdint>
#include <memory>
#include <vector>

#include "bench/allocation_counter.h"
#include "engine/core/event.h"
#include "engine/runtime/date_time.h"
#include "engine/testing/headless_app.h"
#include "foundation/events/event_system.h"
#include "foundation/events/game_event.h"
#include "foundation/jobs/time_tracker.h"

ORLIN_DEFINE_COUNTING_ALLOCATOR();

namespace {

using orlin_bench::AllocationCounter;

// Event<int> with H function handlers; an unchanged event should not allocate per call.
void BM_EventInvoke(benchmark::State& state) {
  const auto handlers = state.range(0);
  engine::Event<int> event;
  std::int64_t sum = 0;
  for (std::int64_t i = 0; i < handlers; ++i) event.Add([&sum](int v) { sum += v; });
  {
    AllocationCounter allocations(state);
    for (auto _ : state) event.Invoke(1);
  }
  if (sum != static_cast<std::int64_t>(state.iterations()) * handlers)
    state.SkipWithError("a handler missed a call");
  state.SetItemsProcessed(state.iterations() * handlers);
}
BENCHMARK(BM_EventInvoke)->Arg(1)->Arg(10)->Arg(100);

// The same with (object, member) handlers, the form scripts subscribe with.
struct Listener {
  std::int64_t sum = 0;
  void OnValue(int v) { sum += v; }
};

void BM_EventInvokeMembers(benchmark::State& state) {
  const auto handlers = state.range(0);
  engine::Event<int> event;
  std::vector<Listener> listeners(static_cast<std::size_t>(handlers));
  for (Listener& l : listeners) event.Add(&l, &Listener::OnValue);
  {
    AllocationCounter allocations(state);
    for (auto _ : state) event.Invoke(1);
  }
  if (listeners.back().sum != static_cast<std::int64_t>(state.iterations()))
    state.SkipWithError("a handler missed a call");
  state.SetItemsProcessed(state.iterations() * handlers);
}
BENCHMARK(BM_EventInvokeMembers)->Arg(1)->Arg(10)->Arg(100);

struct ScoreEvent : Quarn::GameEvent {
  int score = 0;
  void OnReturnedToPool() override { score = 0; }
};

// One send on the bus: an event taken from its pool, filled, delivered to L listeners and
// given back to the pool.
void BM_EventSystemSendPooled(benchmark::State& state) {
  const auto listenerCount = state.range(0);
  Quarn::EventSystem& bus = Quarn::EventSystem::Instance();
  std::int64_t sum = 0;
  std::vector<Quarn::EventSystem::EventDelegate<ScoreEvent>> delegates;
  for (std::int64_t i = 0; i < listenerCount; ++i) {
    delegates.emplace_back([&sum](ScoreEvent& e) { sum += e.score; });
    bus.AddListener(delegates.back());
  }
  Quarn::EventSystemExtensions::SendEvent<ScoreEvent>(bus);  // makes the pool and its first event
  {
    AllocationCounter allocations(state);
    for (auto _ : state) {
      Quarn::EventSystemExtensions::SendEvent<ScoreEvent>(bus, [](ScoreEvent& e) { e.score = 1; });
    }
  }
  for (const auto& d : delegates) bus.RemoveListener(d);
  if (sum != static_cast<std::int64_t>(state.iterations()) * listenerCount)
    state.SkipWithError("a listener missed an event");
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_EventSystemSendPooled)->Arg(1)->Arg(10);

// T running timers with a one-second interval, over simulated seconds: each iteration is one
// second of game time in frames of a quarter second (headless frames included).
void BM_TimeTrackerTicking(benchmark::State& state) {
  const auto trackerCount = state.range(0);
  engine::HeadlessApp app;
  std::int64_t ticks = 0;
  std::vector<std::unique_ptr<Quarn::TimeTracker>> trackers;
  for (std::int64_t i = 0; i < trackerCount; ++i) {
    trackers.push_back(std::make_unique<Quarn::TimeTracker>(engine::DateTime::Now()));
    trackers.back()->OnTimerInterval.Add([&ticks] { ++ticks; });
  }
  app.Step(8, 0.25);  // warm up: the first ticks size the engine's containers
  ticks = 0;
  {
    AllocationCounter allocations(state);
    for (auto _ : state) app.Step(4, 0.25);
  }
  if (ticks != static_cast<std::int64_t>(state.iterations()) * trackerCount)
    state.SkipWithError("a timer missed a tick");
  state.SetItemsProcessed(ticks);
  state.counters["sim_s"] =
      benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_TimeTrackerTicking)->Arg(1)->Arg(100)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
