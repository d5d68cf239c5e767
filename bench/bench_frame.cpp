// The per-frame paths: one headless frame with many scripts or routines, and the component
// look-up down a hierarchy that scripts make while they set themselves up.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <string>

#include "engine/core/component.h"
#include "engine/core/routine.h"
#include "engine/core/scene_node.h"
#include "engine/core/script.h"
#include "engine/testing/headless_app.h"

namespace {

// A script with a frame callback that does a little work, as most game scripts do.
class Ticker : public engine::Script {
 public:
  std::int64_t ticks = 0;

 protected:
  void Update() override { ++ticks; }
};

// A host for routines; it has no callbacks of its own.
class Host : public engine::Script {};

// The component the look-ups search for.
class Marker : public engine::Script {};

engine::Routine EveryFrame(std::int64_t* resumes) {
  for (;;) {
    ++*resumes;
    co_await engine::NextFrame{};
  }
}

// One frame with N enabled scripts, each with a frame callback.
void BM_FrameWithScripts(benchmark::State& state) {
  engine::HeadlessApp app;
  const auto n = state.range(0);
  Ticker* last = nullptr;
  for (std::int64_t i = 0; i < n; ++i) {
    last = engine::SceneNode::Create("ticker")->AddComponent<Ticker>();
  }
  app.Step();  // starts the scripts
  for (auto _ : state) app.Step();
  if (last->ticks != static_cast<std::int64_t>(state.iterations()) + 1)
    state.SkipWithError("a script missed frames");
  state.SetItemsProcessed(state.iterations() * n);
}
BENCHMARK(BM_FrameWithScripts)->Arg(100)->Arg(1000)->Arg(10000)->Unit(benchmark::kMicrosecond);

// One frame with N routines on one script, each waiting for the next frame.
void BM_FrameWithRoutines(benchmark::State& state) {
  engine::HeadlessApp app;
  const auto n = state.range(0);
  Host* host = engine::SceneNode::Create("host")->AddComponent<Host>();
  std::int64_t resumes = 0;
  for (std::int64_t i = 0; i < n; ++i) host->StartRoutine(EveryFrame(&resumes));
  app.Step();
  resumes = 0;
  for (auto _ : state) app.Step();
  if (resumes != static_cast<std::int64_t>(state.iterations()) * n)
    state.SkipWithError("a routine missed frames");
  state.SetItemsProcessed(state.iterations() * n);
}
BENCHMARK(BM_FrameWithRoutines)->Arg(100)->Arg(1000)->Arg(10000)->Unit(benchmark::kMicrosecond);

// GetComponentInChildren from the root of N nodes, the one match on the last node visited:
// a chain N deep, or a root with N - 1 children.
void GetComponentInChildren(benchmark::State& state, bool deep) {
  engine::HeadlessApp app;
  const auto n = state.range(0);
  engine::SceneNode* root = engine::SceneNode::Create("root");
  engine::SceneNode* last = root;
  for (std::int64_t i = 1; i < n; ++i) {
    last = engine::SceneNode::Create("node", deep ? last : root);
  }
  Marker* marker = last->AddComponent<Marker>();
  for (auto _ : state) {
    Marker* found = root->GetComponentInChildren<Marker>();
    benchmark::DoNotOptimize(found);
    if (found != marker) {
      state.SkipWithError("the look-up missed the component");
      break;
    }
  }
  state.SetItemsProcessed(state.iterations() * n);
}
void BM_GetComponentInChildrenDeep(benchmark::State& state) {
  GetComponentInChildren(state, true);
}
void BM_GetComponentInChildrenFlat(benchmark::State& state) {
  GetComponentInChildren(state, false);
}
BENCHMARK(BM_GetComponentInChildrenDeep)->Arg(100)->Arg(1000)->Arg(10000);
BENCHMARK(BM_GetComponentInChildrenFlat)->Arg(100)->Arg(1000)->Arg(10000);

}  // namespace

BENCHMARK_MAIN();
