// Dragging UI items: back to the parent over empty space, into a container over one, one drag
// per class, switching dragging off mid-drag, cloned drags, and the canvas-group gate.
#include "ui_framework/dragdrop/drag_drop.h"

#include <gtest/gtest.h>

#include "engine/input/input.h"
#include "engine/testing/headless_app.h"
#include "engine/testing/ui_driver.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/layout/layout_group.h"
#include "engine/ui/tests/ui_test_scene.h"

namespace Quarn {
namespace {

using engine::Rect;
using engine::SceneNode;
using engine::testing_ui::UiScene;

// A list panel (with a layout group) holding one 50 x 50 item, a container on the right, and
// the drag layer.
struct DragScene {
  // Members are built in declaration order, so the app exists before the driver that takes it, and
  // each node before its children and the components added to it. Keep that order when adding
  // members.
  engine::HeadlessApp app;
  UiScene ui;
  engine::UiDriver driver{app};
  SceneNode* list = ui.BoxAt("List", Rect(0, 0, 200, 600));
  SceneNode* item = ui.BoxAt("Item", Rect(20, 20, 50, 50), list);
  SceneNode* bin = ui.BoxAt("Bin", Rect(500, 100, 200, 200));
  SceneNode* layer = ui.Element("Layer", Rect(0, 0, 800, 600));
  DragDropItem* drag = item->AddComponent<DragDropItem>();
  DragDropContainer* container = bin->AddComponent<DragDropContainer>();
  std::vector<std::string> events;
  DragScene() {
    layer->AddComponent<DragDropRoot>();
    // Both listeners note whether pointer data came along, so the events list checks the order of
    // the calls and their argument at once.
    drag->OnBeginDragging.Add([this](DragDropItem*, engine::PointerEventData* e) {
      events.push_back(e ? "begin" : "begin(none)");
    });
    drag->OnEndDragging.Add([this](DragDropItem*, engine::PointerEventData* e) {
      events.push_back(e ? "end" : "end(none)");
    });
    app.Step();
  }
};

// The press at (45, 45) lies inside the item, which spans 20 to 70 on both axes. The release at
// (350, 400) is right of the list, which ends at x = 200, and left of the bin, which starts at x =
// 500, so no container is hit.
TEST(DragDropItemTest, ReleasedOverEmptySpaceGoesBackToItsParent) {
  DragScene s;
  bool sawLayer = false;
  // The parent is sampled during the drag and latched, because after the release the item is back
  // under the list and the layer would no longer show.
  s.drag->OnDragging.Add([&](DragDropItem* i, engine::PointerEventData*) {
    sawLayer = sawLayer || i->Node()->Parent() == s.layer;
  });
  s.driver.Drag({45, 45}, {350, 400}, 8);
  EXPECT_TRUE(sawLayer) << "dragged under the drag layer";
  EXPECT_EQ(s.item->Parent(), s.list);
  EXPECT_FALSE(s.drag->IsDragging());
  EXPECT_FALSE(DragDropItem::IsAnyDrag());
  EXPECT_EQ(s.events, (std::vector<std::string>{"begin", "end"}));
}

// The release point (600, 200) is the centre of the bin: 500 + 200 / 2 and 100 + 200 / 2.
TEST(DragDropItemTest, ReleasedOverAContainerBecomesItsChildWhereDropped) {
  DragScene s;
  s.driver.Drag({45, 45}, {600, 200}, 8);
  EXPECT_EQ(s.item->Parent(), s.bin);
  const auto rect = engine::UiDriver::ScreenRect(s.item);
  // ScreenRect gives an optional, so the test stops here rather than read an empty one below.
  ASSERT_TRUE(rect.has_value());
  EXPECT_TRUE(rect->Contains({600, 200})) << "the item sits under the pointer";
}

TEST(DragDropItemTest, OneDragPerClassAndNoneOutsideACanvas) {
  DragScene s;
  SceneNode* other = s.ui.BoxAt("Other", Rect(100, 300, 50, 50), s.list);
  auto* second = other->AddComponent<DragDropItem>();
  // The handlers are called directly with hand-made pointer data, so these checks don't depend on
  // which element the pointer would hit.
  engine::PointerEventData data(s.ui.events);
  data.position = {45, 45};
  s.drag->OnBeginDrag(data);
  ASSERT_TRUE(s.drag->IsDragging());
  second->OnBeginDrag(data);
  EXPECT_FALSE(second->IsDragging());
  EXPECT_EQ(DragDropItem::DraggedItems().size(), 1u);
  // The first drag must end before the next part. The list of dragged items is static, so a drag
  // still running would refuse the loose item too and hide the effect of the missing canvas.
  s.drag->OnEndDrag(data);

  SceneNode* loose = SceneNode::CreateWithRectTransform("Loose");
  auto* outside = loose->AddComponent<DragDropItem>();
  outside->OnBeginDrag(data);
  EXPECT_FALSE(outside->IsDragging());
  EXPECT_FALSE(DragDropItem::IsAnyDrag());
}

TEST(DragDropItemTest, SwitchingDraggingOffEndsTheDragWithoutPointerData) {
  DragScene s;
  engine::PointerEventData data(s.ui.events);
  data.position = {300, 300};
  s.drag->OnBeginDrag(data);
  // The move to the layer happens in the begin call itself, before any drag step.
  ASSERT_EQ(s.item->Parent(), s.layer);
  s.drag->SetIsDraggable(false);
  EXPECT_FALSE(s.drag->IsDragging());
  EXPECT_EQ(s.item->Parent(), s.list);
  EXPECT_EQ(s.events, (std::vector<std::string>{"begin", "end(none)"}));
  s.drag->OnDrag(data);  // later reports of the gesture change nothing
  EXPECT_EQ(s.item->Parent(), s.list);
}

// Notes the name of each node it is handed, then passes the node on to the base, so the drop still
// reparents it as in a plain container.
class CountingContainer final : public DragDropContainer {
 public:
  std::vector<std::string> accepted;
  void AcceptDrop(SceneNode* node) override {
    accepted.push_back(node->Name());
    DragDropContainer::AcceptDrop(node);
  }
  ORLIN_REFLECT(CountingContainer) { (void)builder; }
};

TEST(DragDropItemTest, ACloneDragMovesACopyThatGoesAwayAndNeverBlocksLaterDrags) {
  DragScene s;
  auto* counting =
      s.ui.BoxAt("Counting", Rect(500, 400, 200, 150))->AddComponent<CountingContainer>();
  s.drag->SetClone(true);
  std::size_t layerChildrenMidDrag = 0;
  // The gesture is injected frame by frame so that the scene can be inspected between the last
  // move and the release.
  engine::InputInjector::TouchDown(0, {45, 45});
  s.app.Step();
  // Each move adds an eighth of (555, 430), so the last one reaches (600, 475), the centre of the
  // counting container and the point of release.
  for (int i = 1; i <= 8; ++i) {
    engine::InputInjector::TouchMove(0, glm::vec2(45, 45) + glm::vec2(555, 430) * (i / 8.0f));
    s.app.Step();
  }
  // Counted before the release, since the copy has left the layer by the time the checks below
  // run.
  layerChildrenMidDrag = s.layer->ChildCount();
  EXPECT_EQ(s.item->Parent(), s.list) << "the original stays while its copy is dragged";
  engine::InputInjector::TouchUp(0, {600, 475});
  s.app.Step(2);
  EXPECT_EQ(layerChildrenMidDrag, 1u) << "the copy is under the drag layer";
  EXPECT_EQ(counting->accepted, (std::vector<std::string>{"Item(Clone)"}))
      << "the drop hands the copy to the container";
  // The container did take the copy as a child, so a count of zero shows that the copy is
  // destroyed after the drop, not that the drop was refused.
  EXPECT_EQ(counting->Node()->ChildCount(), 0u) << "the copy is gone when its drag ends";
  EXPECT_FALSE(DragDropItem::IsAnyDrag()) << "the copy is unlisted when its drag ends";

  // Again over empty space; then a plain drag of the same class still works.
  s.driver.Drag({45, 45}, {350, 300}, 8);
  s.app.Step();
  EXPECT_EQ(s.layer->ChildCount(), 0u);
  EXPECT_FALSE(DragDropItem::IsAnyDrag());
  s.drag->SetClone(false);
  s.driver.Drag({45, 45}, {600, 200}, 8);
  EXPECT_EQ(s.item->Parent(), s.bin);
}

// Counts its drag steps and reports them, but moves nothing.
class SlidingItem final : public AbstractDragDropItem {
 public:
  int steps = 0;
  void OnDrag(engine::PointerEventData& e) override {
    ++steps;
    FireOnDragging(&e);
  }
  ORLIN_REFLECT(SlidingItem) { (void)builder; }
};

TEST(AbstractDragDropItemTest, ALockedCanvasGroupRefusesTheDrag) {
  DragScene s;
  SceneNode* panel = s.ui.Element("Panel", Rect(300, 300, 200, 200));
  auto* group = panel->AddComponent<engine::CanvasGroup>();
  SceneNode* node = s.ui.BoxAt("Slider", Rect(320, 320, 40, 40), panel);
  auto* slider = node->AddComponent<SlidingItem>();
  engine::PointerEventData data(s.ui.events);
  group->SetInteractable(false);
  slider->OnBeginDrag(data);
  EXPECT_FALSE(slider->IsDragging());

  // The same slider is now accepted, so the flag has to be read at each begin and not remembered
  // from the refusal.
  group->SetInteractable(true);
  slider->OnBeginDrag(data);
  EXPECT_TRUE(slider->IsDragging());
  EXPECT_EQ(node->Parent(), s.layer);
  // The total covers both begin calls, so it also shows that the refused one ran no step.
  EXPECT_EQ(slider->steps, 1) << "the start runs one drag step";
  slider->OnEndDrag(data);
  EXPECT_FALSE(AbstractDragDropItem::IsAnyDrag());
}

}  // namespace
}  // namespace Quarn

// The classes sit in an unnamed namespace, whose names are visible in the enclosing Quarn, so
// these qualified names resolve, though only within this source file.
ORLIN_TYPE(Quarn::SlidingItem, Quarn::AbstractDragDropItem, "Quarn.Tests.SlidingItem")
ORLIN_TYPE(Quarn::CountingContainer, Quarn::DragDropContainer, "Quarn.Tests.CountingContainer")
