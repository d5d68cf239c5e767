// Taps, drags, hovering and multi-touch reach the right elements in the right order.
#include <gtest/gtest.h>

#include <functional>
#include <limits>
#include <string>
#include <vector>

#include "engine/input/input.h"
#include "engine/testing/headless_app.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/events/base_raycaster.h"
#include "engine/ui/tests/ui_test_scene.h"

namespace engine {
namespace {

using testing_ui::UiScene;
using Log = std::vector<std::string>;

// Down and up are both injected before any frame runs, and the callers still expect the full
// enter, down, up, click, exit sequence. Two frames are stepped so that the sequence is complete
// when the log is read.
void Tap(HeadlessApp& app, glm::vec2 at, int finger = 0) {
  InputInjector::TouchDown(finger, at);
  InputInjector::TouchUp(finger, at);
  app.Step(2);
}

TEST(PointerEventsTest, ATapReachesTheTopmostRaycastTargetUnlessItLetsThrough) {
  HeadlessApp app;
  UiScene ui;
  SceneNode* back = ui.BoxAt("back", Rect(100, 100, 200, 200));
  SceneNode* front = ui.BoxAt("front", Rect(150, 150, 200, 200));
  Log log;
  ui.Record(back, log);
  ui.Record(front, log);

  struct Case {
    const char* name;
    std::function<void()> setUp;
    Log want;
  };
  // The cases run in order on the same two boxes, and each setUp first undoes what the case before
  // it changed, so they cannot be reordered or run alone. The tap at (200, 200) lies in both
  // boxes: back spans 100 to 300 and front 150 to 350 on each axis.
  const Case cases[] = {
      {"the later sibling is on top",
       [] {},
       {"front:enter", "front:down", "front:up", "front:click", "front:exit"}},
      {"a group that blocks nothing lets it through",
       [&] { front->AddComponent<CanvasGroup>()->SetBlocksRaycasts(false); },
       {"back:enter", "back:down", "back:up", "back:click", "back:exit"}},
      {"a graphic that is no raycast target lets it through",
       [&] {
         // The CanvasGroup found here was added by the previous case. Making it block again leaves
         // the raycast target flag as the only reason for the tap to pass through.
         front->GetComponent<CanvasGroup>()->SetBlocksRaycasts(true);
         front->GetComponent<Graphic>()->SetRaycastTarget(false);
       },
       {"back:enter", "back:down", "back:up", "back:click", "back:exit"}},
      {"an inactive element takes nothing",
       [&] {
         front->GetComponent<Graphic>()->SetRaycastTarget(true);
         front->SetActive(false);
       },
       {"back:enter", "back:down", "back:up", "back:click", "back:exit"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    c.setUp();
    // Cleared after setUp, so that only events caused by the tap are compared.
    log.clear();
    Tap(app, {200, 200});
    EXPECT_EQ(log, c.want);
  }
  log.clear();
  Tap(app, {50, 50});
  EXPECT_TRUE(log.empty()) << "a tap beside every element";
}

TEST(PointerEventsTest, EventsGoToTheFirstHandlerUpTheHierarchy) {
  HeadlessApp app;
  UiScene ui;
  SceneNode* panel = ui.BoxAt("panel", Rect(0, 0, 400, 400));
  SceneNode* label = ui.BoxAt("label", Rect(10, 10, 50, 50), panel);
  Log log;
  ui.Record(panel, log);
  // The point lies inside the label (10 to 60 on each axis), whose graphic is on top but whose
  // node handles no events. The panel's log therefore shows that events climb from the element hit
  // to its parent.
  Tap(app, {20, 20});
  EXPECT_EQ(log, (Log{"panel:enter", "panel:down", "panel:up", "panel:click", "panel:exit"}));
  EXPECT_EQ(label->GetComponent<testing_ui::Recorder>(), nullptr);
}

TEST(PointerEventsTest, ADragPastTheThresholdBeginsDragsAndEndsWithoutAClick) {
  HeadlessApp app;
  UiScene ui;
  // The threshold is set here rather than left at its default because the distances moved below
  // are chosen around 10 px.
  ui.events->SetPixelDragThreshold(10);
  SceneNode* item = ui.BoxAt("item", Rect(100, 100, 100, 100));
  Log log;
  ui.Record(item, log)->logInitDrag = true;
  InputInjector::TouchDown(0, {110, 110});
  app.Step();
  EXPECT_EQ(log, (Log{"item:enter", "item:down", "item:init-drag"}));
  log.clear();
  InputInjector::TouchMove(0, {115, 113});  // 5.8 px: below the threshold
  app.Step();
  EXPECT_TRUE(log.empty());
  // 20 px from the press, so the threshold is passed. This one move gives both begin-drag and the
  // first drag, and the next move gives only a drag.
  InputInjector::TouchMove(0, {130, 110});
  app.Step();
  InputInjector::TouchMove(0, {150, 110});
  app.Step();
  EXPECT_EQ(log, (Log{"item:begin-drag", "item:drag", "item:drag"}));
  log.clear();
  InputInjector::TouchUp(0, {150, 110});
  app.Step();
  // A drag cancels the click, so up is followed by drop instead. The item receives its own drop
  // because the pointer is still over it at (150, 110) and its recorder also handles drops.
  EXPECT_EQ(log, (Log{"item:up", "item:drop", "item:end-drag", "item:exit"}));
}

TEST(PointerEventsTest, TwoFingersPressTwoElementsAtOnce) {
  HeadlessApp app;
  UiScene ui;
  Log log;
  ui.Record(ui.BoxAt("left", Rect(0, 0, 100, 100)), log);
  ui.Record(ui.BoxAt("right", Rect(300, 0, 100, 100)), log);
  // Both fingers go down within one frame, and the log is expected in finger order: everything for
  // finger 0, then everything for finger 1.
  InputInjector::TouchDown(0, {50, 50});
  InputInjector::TouchDown(1, {350, 50});
  app.Step();
  // The second finger lifts first, which shows that each finger keeps its own pressed element:
  // right gets its click while left is still held.
  InputInjector::TouchUp(1, {350, 50});
  app.Step();
  InputInjector::TouchUp(0, {50, 50});
  app.Step();
  EXPECT_EQ(log, (Log{"left:enter", "left:down", "right:enter", "right:down", "right:up",
                      "right:click", "right:exit", "left:up", "left:click", "left:exit"}));
}

TEST(PointerEventsTest, TheMouseHoversPressesAndScrolls) {
  HeadlessApp app;
  UiScene ui;
  Log log;
  ui.Record(ui.BoxAt("a", Rect(0, 0, 100, 100)), log);
  ui.Record(ui.BoxAt("b", Rect(200, 0, 100, 100)), log);
  InputInjector::MouseMove({50, 50});
  app.Step();
  InputInjector::MouseButton(0, true);
  InputInjector::MouseButton(0, false);
  app.Step(2);
  InputInjector::MouseScroll({0, 1});
  app.Step();
  InputInjector::MouseMove({250, 50});
  app.Step();
  EXPECT_EQ(log, (Log{"a:enter", "a:down", "a:up", "a:click", "a:scroll", "a:exit", "b:enter"}));
  // Id -1 asks about the mouse, which now rests on b at (250, 50).
  EXPECT_TRUE(ui.events->IsPointerOverGameObject(-1));
  const float nan = std::numeric_limits<float>::quiet_NaN();
  // Had the position been taken, the pointer would have left b and the last entry would be b:exit.
  InputInjector::MouseMove({nan, nan});
  app.Step();
  EXPECT_EQ(log.back(), "b:enter") << "a bad position is dropped";
}

TEST(PointerEventsTest, HitsSortByCanvasOrderBeforeDepth) {
  HeadlessApp app;
  UiScene ui;
  Log log;
  ui.Record(ui.BoxAt("low", Rect(100, 100, 100, 100)), log);
  SceneNode* popup = SceneNode::CreateWithRectTransform("Popup");
  // Order 5 lies between the two orders given to the main canvas below, 10 and 0, so each canvas
  // wins once. The boxes cover the same rectangle, which leaves the sorting order to decide.
  popup->AddComponent<Canvas>()->SetSortingOrder(5);
  popup->AddComponent<GraphicRaycaster>();
  // The popup canvas gets a frame before a box is placed in it, just as UiScene updates its own
  // canvas before elements are added.
  app.Step();
  ui.Record(ui.BoxAt("high", Rect(100, 100, 100, 100), popup), log);
  // The low box wins with 10 against 5 although the popup and its box were created later.
  ui.canvas->GetComponent<Canvas>()->SetSortingOrder(10);
  Tap(app, {150, 150});
  EXPECT_EQ(log, (Log{"low:enter", "low:down", "low:up", "low:click", "low:exit"}))
      << "the canvas of the higher order wins";
  ui.canvas->GetComponent<Canvas>()->SetSortingOrder(0);
  log.clear();
  Tap(app, {150, 150});
  EXPECT_EQ(log, (Log{"high:enter", "high:down", "high:up", "high:click", "high:exit"}));
}

// Counts the raycasts the input module asks for.
class CountingRaycaster final : public BaseRaycaster {
 public:
  // Adds no result, so counting does not change which element the pointer hits.
  void Raycast(const PointerEventData&, std::vector<RaycastResult>&) override { ++raycasts; }
  Camera* EventCamera() const override { return nullptr; }
  int raycasts = 0;
};

// A still mouse over an unchanged UI is not raycast again; moving, a button or a change of the
// UI raycasts, so an element that appears under the pointer still gets its enter.
TEST(PointerEventsTest, AStillMouseIsRaycastAgainOnlyWhenItMovesPressesOrTheUiChanges) {
  HeadlessApp app;
  UiScene ui;
  auto* counter = SceneNode::Create("Counter")->AddComponent<CountingRaycaster>();
  Log log;
  InputInjector::MouseMove({50, 50});
  app.Step(3);  // the UI settles
  struct Case {
    const char* name;
    std::function<void()> act;
    bool raycast;
  };
  SceneNode* box = nullptr;
  // The cases form one continuous session: each starts from the mouse position and button state
  // the last one left, so "held" relies on the press before it. A held button is raycast every
  // frame even when the mouse is still.
  const Case cases[] = {
      {"nothing changed", [] {}, false},
      {"the mouse moved",
       [] {
         InputInjector::MouseMove({60, 50});
       },
       true},
      {"still again", [] {}, false},
      {"a button went down", [] { InputInjector::MouseButton(0, true); }, true},
      {"held", [] {}, true},
      {"let go", [] { InputInjector::MouseButton(0, false); }, true},
      {"an element appeared under it",
       [&] {
         // The box covers (60, 50), where the mouse has rested since the second case, so its enter
         // comes without any mouse input.
         box = ui.BoxAt("box", Rect(0, 0, 100, 100));
         ui.Record(box, log);
       },
       true},
      {"still over it", [] {}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    c.act();
    // Read after the action, so only raycasts made by the frame itself are counted.
    const int before = counter->raycasts;
    app.Step();
    EXPECT_EQ(counter->raycasts > before, c.raycast);
  }
  // The earlier press and release left no entries because no recorded element existed yet. The
  // last case adds none either, so an element under a still mouse is entered once.
  EXPECT_EQ(log, (Log{"box:enter"}));
}

}  // namespace
}  // namespace engine
