// The UI's per-frame paths on a shop-like scroll list of 2,000 elements in nested layout
// groups: a relayout after one text changed, the full layout of the same list, a frame in which
// nothing changed (no layout work), a raycast at a point, and one frame that scrolls the list by
// the wheel.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "bench/allocation_counter.h"
#include "engine/core/scene_node.h"
#include "engine/input/input.h"
#include "engine/render/screen.h"
#include "engine/testing/headless_app.h"
#include "engine/ui/canvas.h"
#include "engine/ui/canvas_update_registry.h"
#include "engine/ui/controls/scroll_rect.h"
#include "engine/ui/events/event_system.h"
#include "engine/ui/events/graphic_raycaster.h"
#include "engine/ui/events/standalone_input_module.h"
#include "engine/ui/graphics/image.h"
#include "engine/ui/graphics/mask.h"
#include "engine/ui/layout/fitters.h"
#include "engine/ui/layout/layout_element.h"
#include "engine/ui/layout/layout_group.h"
#include "engine/ui/text/text.h"

// Each benchmark builds its own copy of one scene, ShopList, and times a different entry into the
// UI on it. The layout benchmarks call CanvasUpdateRegistry directly, so input and event handling
// stay out of their times; the raycast goes through the event system, and only the scroll
// benchmark steps a whole frame. Building and settling the list happen before each timed loop.
// Three of the benchmarks also hold an AllocationCounter across the loop, which is what the
// counting allocator defined here is for.
ORLIN_DEFINE_COUNTING_ALLOCATOR();

namespace {

using namespace engine;

constexpr int kRows = 400;  // each row: the row, an icon, a name, a price, a buy button

// `app` is the first member, so it exists before the constructor creates a node and is destroyed
// after the other members. The raw pointers are borrowed from the scene: nothing here deletes
// them.
struct ShopList {
  HeadlessApp app;
  EventSystem* events = nullptr;
  std::vector<Text*> prices;
  ScrollRect* scroll = nullptr;

  ShopList() {
    Screen::SetResolution(1080, 1920);
    SceneNode* canvas = SceneNode::CreateWithRectTransform("Canvas");
    canvas->AddComponent<Canvas>();
    canvas->AddComponent<GraphicRaycaster>();
    SceneNode* es = SceneNode::Create("EventSystem");
    events = es->AddComponent<EventSystem>();
    es->AddComponent<StandaloneInputModule>();

    SceneNode* view = SceneNode::CreateWithRectTransform("View", canvas);
    RectTransform* vr = view->GetRectTransform();
    // Anchors at opposite corners with no extra size stretch the view over the whole canvas, so
    // the pointer position used below, (540, 960), falls inside it.
    vr->SetAnchorMin({0, 0});
    vr->SetAnchorMax({1, 1});
    vr->SetSizeDelta({0, 0});
    view->AddComponent<Image>();
    view->AddComponent<RectMask2D>();
    scroll = view->AddComponent<ScrollRect>();
    scroll->SetHorizontal(false);

    SceneNode* content = SceneNode::CreateWithRectTransform("Content", view);
    RectTransform* cr = content->GetRectTransform();
    // Anchored and pivoted at the top edge, the content keeps the view's width and grows downwards
    // when the fitter sets its height.
    cr->SetAnchorMin({0, 1});
    cr->SetAnchorMax({1, 1});
    cr->SetPivot({0.5f, 1});
    cr->SetSizeDelta({0, 0});
    auto* list = content->AddComponent<VerticalLayoutGroup>();
    list->SetSpacing(8);
    list->SetChildForceExpandHeight(false);
    content->AddComponent<ContentSizeFitter>()->SetVerticalFit(
        ContentSizeFitter::FitMode::PreferredSize);
    scroll->SetContent(cr);

    for (int i = 0; i < kRows; ++i) {
      SceneNode* row = SceneNode::CreateWithRectTransform("Row", content);
      auto* h = row->AddComponent<HorizontalLayoutGroup>();
      h->SetPadding({12, 12, 8, 8});
      h->SetSpacing(10);
      h->SetChildForceExpandWidth(false);
      SceneNode* icon = SceneNode::CreateWithRectTransform("Icon", row);
      icon->AddComponent<Image>();
      auto* e = icon->AddComponent<LayoutElement>();
      e->SetPreferredWidth(96);
      e->SetPreferredHeight(96);
      auto* name = SceneNode::CreateWithRectTransform("Name", row)->AddComponent<Text>();
      name->SetText("Habitat item " + std::to_string(i));
      name->SetFontSize(32);
      auto* price = SceneNode::CreateWithRectTransform("Price", row)->AddComponent<Text>();
      price->SetText(std::to_string(100 * i));
      price->SetFontSize(32);
      prices.push_back(price);
      SceneNode* buy = SceneNode::CreateWithRectTransform("Buy", row);
      buy->AddComponent<Image>();
      buy->AddComponent<LayoutElement>()->SetPreferredWidth(160);
    }
    // Settles the first layout before any timing; BM_UnchangedFrame needs this, as work still
    // pending would count as a change.
    app.Step(2);
  }
};

void BM_RelayoutAfterOneChange(benchmark::State& state) {
  ShopList shop;
  int n = 0;
  for (auto _ : state) {
    // The counter makes each text differ from the last, so no iteration sets an equal string: row
    // 200 starts at "20000", then shows "1", "2" and so on.
    shop.prices[200]->SetText(std::to_string(++n));
    CanvasUpdateRegistry::PerformUpdate();
  }
  // 400 rows x 5 nodes = 2,000. The 5 is written by hand, so it must follow any change to what a
  // row holds.
  state.counters["elements"] = kRows * 5;
}
BENCHMARK(BM_RelayoutAfterOneChange)->Unit(benchmark::kMicrosecond);

// The same 2,000 elements laid out from scratch: what one change must cost a small part of.
void BM_FullLayout(benchmark::State& state) {
  ShopList shop;
  RectTransform* content = shop.scroll->Content();
  // Created after the list, so the allocations of building it are not counted.
  orlin_bench::AllocationCounter allocations(state);
  for (auto _ : state) {
    CanvasUpdateRegistry::ForceRebuildLayoutImmediate(content);
    CanvasUpdateRegistry::PerformUpdate();
  }
  state.counters["elements"] = kRows * 5;
}
BENCHMARK(BM_FullLayout)->Unit(benchmark::kMicrosecond);

void BM_UnchangedFrame(benchmark::State& state) {
  ShopList shop;
  // A copy taken once the list has settled. The totals are compared after the loop, so a single
  // controller call or graphic rebuild in any iteration fails the run.
  const auto before = CanvasUpdateRegistry::Stats();
  orlin_bench::AllocationCounter allocations(state);
  for (auto _ : state) CanvasUpdateRegistry::PerformUpdate();
  const auto after = CanvasUpdateRegistry::Stats();
  if (after.controllerCalls != before.controllerCalls ||
      after.graphicRebuilds != before.graphicRebuilds)
    state.SkipWithError("an unchanged frame did layout work");
}
BENCHMARK(BM_UnchangedFrame)->Unit(benchmark::kMicrosecond);

void BM_RaycastAtAPoint(benchmark::State& state) {
  ShopList shop;
  PointerEventData data(shop.events);
  // The centre of the 1080 x 1920 screen.
  data.position = {540, 960};
  // Kept outside the loop so that its storage can be reused from one raycast to the next.
  std::vector<RaycastResult> hits;
  orlin_bench::AllocationCounter allocations(state);
  for (auto _ : state) {
    shop.events->RaycastAll(data, hits);
    benchmark::DoNotOptimize(hits.data());
  }
}
BENCHMARK(BM_RaycastAtAPoint)->Unit(benchmark::kMicrosecond);

void BM_ScrollStep(benchmark::State& state) {
  ShopList shop;
  shop.scroll->SetScrollSensitivity(1);
  // With no limit at the ends, a step past the top of the list moves it like any other.
  shop.scroll->SetMovementType(ScrollRect::MovementType::Unrestricted);
  InputInjector::MouseMove({540, 960});
  float dir = -1;
  for (auto _ : state) {
    InputInjector::MouseScroll({0, dir});
    // Alternating -1 and +1 brings the list back every second frame, so it stays near its top
    // however many iterations run.
    dir = -dir;
    shop.app.Step();  // input, the event system, the scroll view and the layout phase
  }
}
BENCHMARK(BM_ScrollStep)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
