// Animation paths: 10,000 running tweens and 1,000 animators advanced per frame. Heap
// allocations made inside the timed loops are counted (this executable replaces the global
// allocation functions) and reported per frame as "allocs".
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "engine/anim/animator.h"
#include "engine/core/scene_node.h"
#include "engine/core/transform.h"
#include "engine/testing/counting_allocator.h"
#include "engine/testing/headless_app.h"
#include "engine/tween/tween_manager.h"

ORLIN_DEFINE_COUNTING_ALLOCATOR();

namespace {

// kAvgIterations divides the total by the number of iterations, so 600 allocations over 300 frames
// are reported as 2.
void ReportAllocations(benchmark::State& state, std::int64_t allocations) {
  state.counters["allocs"] =
      benchmark::Counter(static_cast<double>(allocations), benchmark::Counter::kAvgIterations);
}

// Half the tweens move a transform, half drive a value through a setter; all loop forever.
void BM_TweensPerFrame(benchmark::State& state) {
  engine::HeadlessApp app;
  const auto count = static_cast<std::size_t>(state.range(0));
  std::vector<engine::SceneNode*> nodes;
  // Sized in full before the setters are created, because they hold a reference to this vector and
  // write to their own index without a bounds check.
  std::vector<float> values(count);
  std::vector<std::shared_ptr<engine::Tween>> tweens;
  for (std::size_t i = 0; i < count; ++i) {
    auto tween = engine::Tween::Create(2.0);
    // With 10,000 tweens the even indices give 5,000 transform tweens and the odd ones 5,000
    // setter tweens.
    if (i % 2 == 0) {
      nodes.push_back(engine::SceneNode::Create("n"));
      tween->LocalPosition(*nodes.back()->GetTransform(), {1, 2, 3});
    } else {
      tween->FromTo(0.0f, 1.0f, [&values, i](float v) { values[i] = v; });
    }
    tween->SetEase(engine::EaseType::QuadInOut).SetLoops(-1, engine::LoopType::Yoyo).Play();
    tweens.push_back(std::move(tween));
  }
  auto& manager = engine::TweenManager::Instance();
  // An update of zero length runs the first pass ahead of the counter, so any allocations made in
  // it stay out of the result.
  manager.Update(engine::TweenUpdateMode::Update, 0.0);
  engine::test::StartCountingAllocations();
  for (auto _ : state) manager.Update(engine::TweenUpdateMode::Update, 1.0 / 60.0);
  // Counting stops while the argument is evaluated, before the report adds its own entry to the
  // counters.
  ReportAllocations(state, engine::test::StopCountingAllocations());
  // One item is one tween in one frame, so the item rate can be compared across different tween
  // counts.
  state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_TweensPerFrame)->Arg(10000);

// Only the way from "idle" to "wave" needs the "Go" trigger; the way back has no condition and
// relies on its exit time. Both clips move "arm", so a fade has two values to blend for the same
// property.
constexpr const char* kController = R"({
  "parameters": [ {"name": "Go", "type": "Trigger"} ],
  "clips": [
    {"name": "idle", "loop": true, "curves": [
      {"path": "arm", "property": "localPosition.x", "keys": [[0, 0, 0, 0], [1, 1, 0, 0]]},
      {"path": "", "property": "localEulerAngles.z", "keys": [[0, 0, 0, 0], [1, 90, 0, 0]]}]},
    {"name": "wave", "loop": true, "curves": [
      {"path": "arm", "property": "localPosition.x", "keys": [[0, 4, 0, 0], [1, 2, 0, 0]]}]} ],
  "layers": [ {"name": "Base", "defaultState": "idle", "states": [
    {"name": "idle", "clip": "idle", "transitions": [
      {"to": "wave", "duration": 0.25, "conditions": [{"parameter": "Go", "mode": "If"}]}]},
    {"name": "wave", "clip": "wave", "transitions": [
      {"to": "idle", "duration": 0.25, "hasExitTime": true, "exitTime": 1}]} ]} ]
})";

// Each animator has a child and fades between two states now and then.
void BM_AnimatorsPerFrame(benchmark::State& state) {
  engine::HeadlessApp app;
  const auto controller = engine::AnimatorController::Parse(kController);
  std::vector<engine::Animator*> animators;
  for (int i = 0; i < state.range(0); ++i) {
    engine::SceneNode* node = engine::SceneNode::Create("body");
    // The name must match the "arm" path in the clips, or their position curves would have no node
    // to move.
    engine::SceneNode::Create("arm", node);
    auto* animator = node->AddComponent<engine::Animator>();
    animator->SetController(controller);
    animators.push_back(animator);
  }
  // The name is hashed once here so that the timed loop passes only the number.
  const int go = engine::Animator::StringToHash("Go");
  std::int64_t frame = 0;
  engine::test::StartCountingAllocations();
  for (auto _ : state) {
    // At 1/60 second per frame, 90 frames are 1.5 seconds. The counter is raised before the test,
    // so the first trigger falls in the 90th frame, and all animators receive it in the same
    // frame.
    if (++frame % 90 == 0)
      for (auto* a : animators) a->SetTrigger(go);
    for (auto* a : animators) a->Advance(1.0f / 60.0f);
  }
  ReportAllocations(state, engine::test::StopCountingAllocations());
  state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_AnimatorsPerFrame)->Arg(1000);

}  // namespace

BENCHMARK_MAIN();
