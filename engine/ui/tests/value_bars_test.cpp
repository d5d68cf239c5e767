// Sliders and scrollbars place their rectangles by value and direction, take taps and drags on
// the track and the handle, and a scroll rect's scrollbars follow and move its content.
#include <gtest/gtest.h>

#include "engine/input/input.h"
#include "engine/testing/headless_app.h"
#include "engine/ui/controls/scroll_rect.h"
#include "engine/ui/controls/scrollbar.h"
#include "engine/ui/controls/slider.h"
#include "engine/ui/layout/fitters.h"
#include "engine/ui/layout/layout_element.h"
#include "engine/ui/layout/layout_group.h"
#include "engine/ui/rect_layout.h"
#include "engine/ui/tests/ui_test_scene.h"

namespace engine {
namespace {

using testing_ui::UiScene;
using Dir = BarDirection;

// A child filling its parent.
RectTransform* Stretched(const std::string& name, SceneNode* parent, bool drawn = false) {
  SceneNode* n = SceneNode::CreateWithRectTransform(name, parent);
  RectTransform* rt = n->GetRectTransform();
  rt->SetAnchorMin({0, 0});
  rt->SetAnchorMax({1, 1});
  // With anchors at opposite corners the size delta is the difference from the parent's size, so
  // zero means exactly as large.
  rt->SetSizeDelta({0, 0});
  rt->SetAnchoredPosition({0, 0});
  // Only the drawn ones get a graphic. The plain areas between track and handle have none and
  // cannot be hit themselves.
  if (drawn) n->AddComponent<testing_ui::Box>();
  return rt;
}

Rect ScreenRect(const RectTransform* rt) {
  return RectLayout::WorldRect(*rt);
}

void ExpectRect(const Rect& got, const Rect& want) {
  EXPECT_NEAR(got.x, want.x, 0.01f);
  EXPECT_NEAR(got.y, want.y, 0.01f);
  EXPECT_NEAR(got.width, want.width, 0.01f);
  EXPECT_NEAR(got.height, want.height, 0.01f);
}

// A 200 x 200 track at (100, 100) with a fill area and a handle area filling it.
struct SliderScene {
  // Members are built in the order declared, so the app exists before the scene creates its nodes.
  HeadlessApp app;
  UiScene ui;
  Slider* slider = nullptr;
  RectTransform* fill = nullptr;
  RectTransform* handle = nullptr;
  std::vector<float> changes;

  SliderScene() {
    SceneNode* track = ui.BoxAt("slider", Rect(100, 100, 200, 200));
    slider = track->AddComponent<Slider>();
    fill = Stretched("fill", Stretched("fill area", track)->Node(), true);
    handle = Stretched("handle", Stretched("handle area", track)->Node(), true);
    // Once the slider has brought the handle's anchors together along the track, these 20 px are
    // its whole length on that axis.
    handle->SetSizeDelta({20, 20});
    slider->SetFillRect(fill);
    slider->SetHandleRect(handle);
    slider->SetMaxValue(10);
    // Added after the maximum is set, so that change is not recorded. The listener holds this
    // scene's address, so the scene must stay where it was built.
    slider->onValueChanged.Add([this](float v) { changes.push_back(v); });
    app.Step();
  }
  // Each of these helpers runs one frame after its input, so the slider's value can be checked
  // right after the call.
  void Press(glm::vec2 at) {
    InputInjector::TouchDown(0, at);
    app.Step();
  }
  void MoveTo(glm::vec2 at) {
    InputInjector::TouchMove(0, at);
    app.Step();
  }
  void Release(glm::vec2 at) {
    InputInjector::TouchUp(0, at);
    app.Step();
  }
};

TEST(ValueBarsTest, ASliderPlacesItsFillAndHandleByValueAndDirection) {
  SliderScene s;
  struct Case {
    Dir dir;
    float value;
    Rect fill;
    glm::vec2 handleCentre;
  };
  // The range is 0 to 10, so 2.5 is a quarter: 50 px of the 200 px track. The fill grows from the
  // side where the direction starts, for example from x = 300 leftwards to 250 for RightToLeft,
  // and the handle is centred on the fill's moving edge.
  const Case cases[] = {
      {Dir::LeftToRight, 2.5f, Rect(100, 100, 50, 200), {150, 200}},
      {Dir::RightToLeft, 2.5f, Rect(250, 100, 50, 200), {250, 200}},
      {Dir::BottomToTop, 2.5f, Rect(100, 100, 200, 50), {200, 150}},
      {Dir::TopToBottom, 2.5f, Rect(100, 250, 200, 50), {200, 250}},
      {Dir::LeftToRight, 99.0f, Rect(100, 100, 200, 200), {300, 200}},  // clamped to the max
      {Dir::LeftToRight, -5.0f, Rect(100, 100, 0, 200), {100, 200}},
  };
  for (const Case& c : cases) {
    // Combines direction and value into one number to tell the cases apart in a failure message.
    SCOPED_TRACE(static_cast<int>(c.dir) * 1000 + c.value);
    s.slider->SetDirection(c.dir);
    s.slider->SetValue(c.value);
    ExpectRect(ScreenRect(s.fill), c.fill);
    const Rect h = ScreenRect(s.handle);
    // Picks the component along the track: 0 is x for the two horizontal directions, 1 is y for
    // the vertical ones.
    const int axis = c.dir == Dir::LeftToRight || c.dir == Dir::RightToLeft ? 0 : 1;
    EXPECT_EQ(h.Size()[axis], 20.0f) << "the handle keeps its size along the track";
    EXPECT_NEAR(h.Center().x, c.handleCentre.x, 0.01f);
    EXPECT_NEAR(h.Center().y, c.handleCentre.y, 0.01f);
  }
  const float before = s.slider->Value();
  s.slider->SetValue(NAN);
  EXPECT_EQ(s.slider->Value(), before);
  // The maximum now equals the minimum. The normalised value must come out as 0 here, where
  // dividing by the range would be 0 / 0.
  s.slider->SetMaxValue(0);  // an empty range
  EXPECT_EQ(s.slider->Value(), 0.0f);
  EXPECT_EQ(s.slider->NormalizedValue(), 0.0f);
}

TEST(ValueBarsTest, ASliderJumpsToATapOnItsTrackAndFollowsADragOfItsHandle) {
  SliderScene s;
  s.Press({250, 150});  // three quarters along the track
  // 150 of 200 px along the track is 0.75, and 0.75 * 10 = 7.5.
  EXPECT_FLOAT_EQ(s.slider->Value(), 7.5f);
  s.Release({250, 150});
  // A single change for the whole tap: the release does not report the value again.
  EXPECT_EQ(s.changes, (std::vector<float>{7.5f}));

  // Held 6 px right of the handle's centre, the handle keeps that grip through the drag.
  s.Press({256, 150});
  EXPECT_FLOAT_EQ(s.slider->Value(), 7.5f) << "a press on the handle does not move it";
  s.MoveTo({206, 150});
  // The grip of 6 px is taken off first: 206 - 6 = 200, the middle of the track, which gives 5.
  EXPECT_FLOAT_EQ(s.slider->Value(), 5.0f);
  s.MoveTo({50, 150});  // beyond the track
  EXPECT_FLOAT_EQ(s.slider->Value(), 0.0f);
  s.Release({50, 150});

  s.slider->SetWholeNumbers(true);
  // The drag left the handle at the track's left end, so this press lands on the bare track and
  // makes the value jump. Whole numbers then round 6.65 to 7.
  s.Press({233, 150});  // 6.65
  s.Release({233, 150});
  EXPECT_FLOAT_EQ(s.slider->Value(), 7.0f);

  // Arrow keys along the axis step the value; across it they navigate (nowhere here).
  s.ui.events->SetSelected(s.slider->Node());
  for (KeyCode key : {KeyCode::LeftArrow, KeyCode::UpArrow}) {
    InputInjector::Key(key, true);
    InputInjector::Key(key, false);
    s.app.Step(2);
  }
  // The left arrow takes the value from 7 to 6, and the up arrow leaves it alone because the
  // slider is horizontal.
  EXPECT_FLOAT_EQ(s.slider->Value(), 6.0f);

  s.slider->SetInteractable(false);
  // An interactable slider would jump to 1 here (20 of 200 px), so an unchanged 6 shows the press
  // was ignored.
  s.Press({120, 150});
  s.Release({120, 150});
  EXPECT_FLOAT_EQ(s.slider->Value(), 6.0f) << "not interactable";
}

// A 200 x 200 bar at (100, 100) with its handle in a sliding area.
struct ScrollbarScene {
  HeadlessApp app;
  UiScene ui;
  Scrollbar* bar = nullptr;
  RectTransform* handle = nullptr;

  // The handle needs no size of its own here, unlike the slider's: the bar derives its extent from
  // the size and value it is given.
  explicit ScrollbarScene(SceneNode* parent = nullptr, Rect at = Rect(100, 100, 200, 200)) {
    SceneNode* node = ui.BoxAt("bar", at, parent);
    bar = node->AddComponent<Scrollbar>();
    handle = Stretched("handle", Stretched("sliding area", node)->Node(), true);
    bar->SetHandleRect(handle);
    app.Step();
  }
};

TEST(ValueBarsTest, AScrollbarHandleSpansItsSizeAtItsValue) {
  ScrollbarScene s;
  struct Case {
    Dir dir;
    float size, value;
    int steps;
    Rect handle;
  };
  // The handle covers size * 200 px and its start moves over what is left. At size 0.25 it is 50
  // px long with 150 px of travel, so value 1 puts it at 100 + 150 = 250. TopToBottom counts from
  // the upper end, so value 1 puts it at the bottom.
  const Case cases[] = {
      {Dir::LeftToRight, 0.25f, 0.0f, 0, Rect(100, 100, 50, 200)},
      {Dir::LeftToRight, 0.25f, 1.0f, 0, Rect(250, 100, 50, 200)},
      {Dir::RightToLeft, 0.25f, 0.0f, 0, Rect(250, 100, 50, 200)},
      {Dir::BottomToTop, 0.5f, 0.5f, 0, Rect(100, 150, 200, 100)},
      {Dir::TopToBottom, 0.5f, 1.0f, 0, Rect(100, 100, 200, 100)},
      {Dir::LeftToRight, 0.0f, 0.4f, 3, Rect(200, 100, 0, 200)},    // three steps: 0.4 shows 0.5
      {Dir::LeftToRight, 2.0f, 0.3f, 0, Rect(100, 100, 200, 200)},  // the size clamps to 1
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.dir) * 1000 + c.value);
    s.bar->SetDirection(c.dir);
    // Set for every case, since the bar is shared: 0 turns off the snapping that the three-step
    // case switches on.
    s.bar->SetNumberOfSteps(c.steps);
    s.bar->SetSize(c.size);
    s.bar->SetValue(c.value);
    ExpectRect(ScreenRect(s.handle), c.handle);
  }
  // The value survives although a handle of full size has nowhere to move.
  EXPECT_FLOAT_EQ(s.bar->Value(), 0.3f);
  s.bar->SetNumberOfSteps(3);
  // Three steps allow 0, 0.5 and 1. The stored 0.3 reads as the nearest of these, without another
  // SetValue.
  EXPECT_FLOAT_EQ(s.bar->Value(), 0.5f);
}

TEST(ValueBarsTest, DraggingAScrollbarHandleMovesItWithThePointer) {
  ScrollbarScene s;
  s.bar->SetSize(0.25f);
  std::vector<float> changes;
  s.bar->onValueChanged.Add([&](float v) { changes.push_back(v); });
  // The value is still 0, so the handle lies at the left end. A press on it only takes hold of it
  // and must not move it.
  InputInjector::TouchDown(0, {110, 150});  // on the handle (100..150), 15 px left of centre
  s.app.Step();
  InputInjector::TouchMove(0, {185, 150});
  s.app.Step();
  EXPECT_NEAR(s.bar->Value(), 0.5f, 1e-5f) << "75 px of the 150 the handle may travel";
  // Past the track's right end at 300, so the value stops at 1.
  InputInjector::TouchMove(0, {400, 150});
  s.app.Step();
  EXPECT_FLOAT_EQ(s.bar->Value(), 1.0f);
  InputInjector::TouchUp(0, {400, 150});
  s.app.Step();
  // One change for each move; the press and the release add none.
  ASSERT_EQ(changes.size(), 2u);
  EXPECT_FLOAT_EQ(changes.back(), 1.0f);
}

TEST(ValueBarsTest, AScrollRectsScrollbarShowsAndMovesItsContent) {
  HeadlessApp app;
  UiScene ui;
  SceneNode* view = ui.BoxAt("view", Rect(0, 0, 200, 200));
  auto* scroll = view->AddComponent<ScrollRect>();
  scroll->SetHorizontal(false);
  RectTransform* content = SceneNode::CreateWithRectTransform("content", view)->GetRectTransform();
  content->SetAnchorMin({0, 1});
  content->SetAnchorMax({1, 1});
  content->SetPivot({0.5f, 1});
  // The view shows 200 of these 800 px, which gives the bar size of 0.25 and a scroll range of 600
  // px.
  content->SetSizeDelta({0, 800});
  content->SetAnchoredPosition({0, 0});
  scroll->SetContent(content);
  SceneNode* barNode = ui.BoxAt("bar", Rect(200, 0, 20, 200));
  auto* bar = barNode->AddComponent<Scrollbar>();
  bar->SetDirection(Dir::BottomToTop);
  bar->SetHandleRect(Stretched("handle", Stretched("area", barNode)->Node(), true));
  scroll->SetVerticalScrollbar(bar);
  // Checked before any frame has run: linking the bar is enough to set its size and value.
  EXPECT_FLOAT_EQ(bar->Size(), 0.25f) << "a quarter of the content is in view";
  EXPECT_FLOAT_EQ(bar->Value(), 1.0f) << "at the top";

  bar->SetValue(0.0f);
  EXPECT_NEAR(content->AnchoredPosition().y, 600.0f, 0.01f) << "the bar scrolls to the bottom";
  // The frame gives the scroll view a chance to write back to the bar, which must stay at 0
  // instead of returning to an earlier position.
  app.Step();
  EXPECT_FLOAT_EQ(bar->Value(), 0.0f);

  scroll->SetVerticalNormalizedPosition(0.5f);
  app.Step();
  EXPECT_NEAR(bar->Value(), 0.5f, 1e-4f) << "the bar follows the view";

  // Rows added to a fitted content: the bar shows the new share as soon as the layout is done,
  // before the scroll view's own frame step.
  content->Node()->AddComponent<VerticalLayoutGroup>()->SetChildControlHeight(true);
  // The fitter replaces the fixed height of 800 with the preferred height of the rows, 16 * 100 =
  // 1600.
  content->Node()->AddComponent<ContentSizeFitter>()->SetVerticalFit(
      ContentSizeFitter::FitMode::PreferredSize);
  for (int i = 0; i < 16; ++i) {
    SceneNode* row = SceneNode::CreateWithRectTransform("row", content->Node());
    row->AddComponent<LayoutElement>()->SetPreferredHeight(100);
  }
  CanvasUpdateRegistry::MarkLayoutForRebuild(content);
  // Runs the layout directly instead of stepping the app, so the new bar size, 200 / 1600 = 0.125,
  // cannot come from a later frame.
  CanvasUpdateRegistry::PerformUpdate();
  EXPECT_FLOAT_EQ(content->SizeDelta().y, 1600.0f);
  EXPECT_FLOAT_EQ(bar->Size(), 0.125f);

  scroll->SetVerticalScrollbar(nullptr);
  const float at = content->AnchoredPosition().y;
  // Moves the bar to whichever end is farther away. The value is thus sure to change, and a link
  // still in place would move the content.
  bar->SetValue(bar->Value() > 0.5f ? 0.0f : 1.0f);
  app.Step();
  EXPECT_FLOAT_EQ(content->AnchoredPosition().y, at) << "an unlinked bar moves nothing";
}

}  // namespace
}  // namespace engine
