// State machines in the frame: 1,000 machines on their own nodes, each running the sample
// controller's idle state (a pulse and a bob) and testing its any-state transition, ticked for
// one frame. Heap allocations inside the timed loop are reported per frame as "allocs".
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "engine/assets/resources.h"
#include "engine/core/application.h"
#include "engine/core/scene_node.h"
#include "engine/testing/counting_allocator.h"
#include "engine/testing/headless_app.h"
#include "engine/tween/tween_manager.h"
#include "statemachine/binding/scene_node_state_machine.h"
#include "statemachine/runtime/state_machine_runtime.h"

ORLIN_DEFINE_COUNTING_ALLOCATOR();

namespace {

void BM_StateMachinesTickOneFrame(benchmark::State& state) {
  engine::HeadlessApp app;
  engine::Application::SetDataPath(ORLIN_SOURCE_DIR "/content");
  auto controller =
      engine::Resources::Load<Quarn::SceneNodeStateMachine::SceneNodeController>(
          "StateMachines/Demo");
  if (!controller) {
    state.SkipWithError("no demo controller");
    return;
  }
  const auto count = static_cast<std::size_t>(state.range(0));
  std::vector<std::unique_ptr<Quarn::StateMachine::StateMachineRuntime>> machines;
  for (std::size_t i = 0; i < count; ++i) {
    engine::SceneNode* node = engine::SceneNode::Create("m");
    auto runtime = std::make_unique<Quarn::SceneNodeStateMachine::Runtime>(controller.get(), node);
    runtime->Controller()->SetObject("Self", node);
    runtime->Start(nullptr);
    machines.push_back(std::move(runtime));
  }
  app.Step();
  engine::test::StartCountingAllocations();
  for (auto _ : state) {
    for (auto& m : machines) m->Update();
    engine::TweenManager::Instance().Update(engine::TweenUpdateMode::Update, 1.0 / 60.0);
  }
  const std::int64_t allocations = engine::test::StopCountingAllocations();
  state.counters["allocs"] =
      benchmark::Counter(static_cast<double>(allocations), benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_StateMachinesTickOneFrame)->Arg(1000)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
