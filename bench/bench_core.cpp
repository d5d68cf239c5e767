// The engine core under the loads the UI and the game bring: toggling and destroying a large
// panel of scripts while many routines run elsewhere, world positions deep in a hierarchy,
// component look-ups that miss, and a frame of many scripts that override no hook.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <vector>

#include <glm/glm.hpp>

#include "engine/core/component.h"
#include "engine/core/routine.h"
#include "engine/core/scene_node.h"
#include "engine/core/script.h"
#include "engine/core/transform.h"
#include "engine/testing/headless_app.h"

namespace {

constexpr int kPanelScripts = 2000;

// A panel element with a routine and a timed call of its own, as animated UI elements have.
class PanelItem : public engine::Script {
 public:
  ORLIN_REFLECT(PanelItem);
  void Tick() {}
};

// A host for the routines running elsewhere.
class Host : public engine::Script {};

// A script that overrides no hook at all (an image or a label as the UI toolkit will have them).
class Idle : public engine::Script {};

// Registered, as game classes are.
#define BENCH_PART(Name)               \
  class Name : public engine::Script { \
   public:                             \
    ORLIN_REFLECT(Name);               \
  };
BENCH_PART(Missing)
BENCH_PART(PartA)
BENCH_PART(PartB)
BENCH_PART(PartC)
BENCH_PART(PartD)
#undef BENCH_PART

}  // namespace

ORLIN_TYPE(PanelItem, engine::Script, "Bench.PanelItem")
void PanelItem::Reflect(engine::ClassBuilder<PanelItem>& b) {
  b.Method<&PanelItem::Tick>("Tick");
}
#define BENCH_REGISTER(Name)                       \
  ORLIN_TYPE(Name, engine::Script, "Bench." #Name) \
  void Name::Reflect(engine::ClassBuilder<Name>&) {}
BENCH_REGISTER(Missing)
BENCH_REGISTER(PartA)
BENCH_REGISTER(PartB)
BENCH_REGISTER(PartC)
BENCH_REGISTER(PartD)
#undef BENCH_REGISTER

namespace {

engine::Routine Forever() {
  for (;;) co_await engine::NextFrame{};
}

engine::Routine Waiting() {
  co_await engine::WaitForSeconds(1e9);
}

// Starts `n` routines on a host node outside the panel.
void RunRoutinesElsewhere(std::int64_t n) {
  Host* host = engine::SceneNode::Create("host")->AddComponent<Host>();
  for (std::int64_t i = 0; i < n; ++i) host->StartRoutine(Forever());
}

engine::SceneNode* MakePanel() {
  engine::SceneNode* panel = engine::SceneNode::Create("panel");
  for (int i = 0; i < kPanelScripts; ++i) {
    auto* item = engine::SceneNode::Create("item", panel)->AddComponent<PanelItem>();
    item->StartRoutine(Waiting());
    item->InvokeRepeating("Tick", 1e9, 1.0);
  }
  return panel;
}

// Deactivating and reactivating the panel (the pair is one iteration).
void BM_TogglePanel(benchmark::State& state) {
  engine::HeadlessApp app;
  RunRoutinesElsewhere(state.range(0));
  engine::SceneNode* panel = MakePanel();
  app.Step();
  for (auto _ : state) {
    panel->SetActive(false);
    panel->SetActive(true);
  }
}
BENCHMARK(BM_TogglePanel)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);

void BM_DestroyPanel(benchmark::State& state) {
  engine::HeadlessApp app;
  RunRoutinesElsewhere(state.range(0));
  app.Step();
  for (auto _ : state) {
    state.PauseTiming();
    engine::SceneNode* panel = MakePanel();
    state.ResumeTiming();
    engine::Object::DestroyImmediate(panel);
  }
}
BENCHMARK(BM_DestroyPanel)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);

// World position of a node ten levels deep, after the first call.
void BM_PositionDepth10(benchmark::State& state) {
  engine::HeadlessApp app;
  engine::SceneNode* node = engine::SceneNode::Create("root");
  for (int i = 0; i < 10; ++i) {
    node = engine::SceneNode::Create("child", node);
    node->GetTransform()->SetLocalPosition(glm::vec3(1.0f, 2.0f, 3.0f));
  }
  engine::Transform* t = node->GetTransform();
  benchmark::DoNotOptimize(t->Position());
  for (auto _ : state) benchmark::DoNotOptimize(t->Position());
}
BENCHMARK(BM_PositionDepth10);

// GetComponent of a class the node does not have, on a node of five components.
void BM_GetComponentMiss(benchmark::State& state) {
  engine::HeadlessApp app;
  engine::SceneNode* node = engine::SceneNode::Create("node");
  node->AddComponent<PartA>();
  node->AddComponent<PartB>();
  node->AddComponent<PartC>();
  node->AddComponent<PartD>();
  for (auto _ : state) benchmark::DoNotOptimize(node->GetComponent<Missing>());
}
BENCHMARK(BM_GetComponentMiss);

// One frame with 2,000 enabled scripts that override no hook; compare with Arg(0).
void BM_FrameOfIdleScripts(benchmark::State& state) {
  engine::HeadlessApp app;
  engine::SceneNode* root = engine::SceneNode::Create("canvas");
  for (std::int64_t i = 0; i < state.range(0); ++i)
    engine::SceneNode::Create("image", root)->AddComponent<Idle>();
  app.Step();
  for (auto _ : state) app.Step();
}
BENCHMARK(BM_FrameOfIdleScripts)->Arg(0)->Arg(2000)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
