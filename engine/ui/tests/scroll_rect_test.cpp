// A released scroll view decelerates on the frame clock and stops, clamps or springs back as
// its movement type says.
#include "engine/ui/controls/scroll_rect.h"

#include <gtest/gtest.h>

#include <cmath>

#include "engine/input/input.h"
#include "engine/testing/headless_app.h"
#include "engine/ui/tests/ui_test_scene.h"

namespace engine {
namespace {

using testing_ui::UiScene;

// A 200 x 400 view at the screen's lower-left corner over a 200 x 1000 content whose top edge
// starts at the view's top (anchored position 0; it may move up by 600).
struct ScrollScene {
  HeadlessApp app;
  UiScene ui;
  ScrollRect* scroll = nullptr;
  RectTransform* content = nullptr;

  explicit ScrollScene(ScrollRect::MovementType type) {
    SceneNode* view = ui.BoxAt("view", Rect(0, 0, 200, 400));
    scroll = view->AddComponent<ScrollRect>();
    scroll->SetHorizontal(false);
    scroll->SetMovementType(type);
    content = SceneNode::CreateWithRectTransform("content", view)->GetRectTransform();
    content->SetAnchorMin({0, 1});
    content->SetAnchorMax({1, 1});
    content->SetPivot({0.5f, 1});
    content->SetSizeDelta({0, 1000});
    content->SetAnchoredPosition({0, 0});
    scroll->SetContent(content);
    app.Step();
  }
  float Y() const { return content->AnchoredPosition().y; }
  // A finger flick: down, `steps` moves of `perFrame` pixels up, release.
  void Flick(glm::vec2 from, float perFrame, int steps) {
    InputInjector::TouchDown(0, from);
    app.Step();
    for (int i = 1; i <= steps; ++i) {
      InputInjector::TouchMove(0, from + glm::vec2(0, perFrame * static_cast<float>(i)));
      app.Step();
    }
    InputInjector::TouchUp(0, from + glm::vec2(0, perFrame * static_cast<float>(steps)));
    app.Step();
  }
};

TEST(ScrollRectTest, AReleasedFlickDeceleratesAndStopsWhenUnrestricted) {
  ScrollScene s(ScrollRect::MovementType::Unrestricted);
  s.Flick({100, 100}, 10, 6);  // 10 px per 1/60 s: 600 px/s
  const float released = s.scroll->Velocity().y;
  EXPECT_GT(released, 300.0f);
  float last = s.Y();
  float lastStep = 1e9f;
  int frames = 0;
  while (s.scroll->Velocity().y != 0 && frames < 2000) {
    s.app.Step();
    const float step = s.Y() - last;
    if (s.scroll->Velocity().y != 0) {
      EXPECT_GT(step, 0.0f);
    }
    EXPECT_LE(step, lastStep + 1e-3f) << "each frame moves less";
    lastStep = step;
    last = s.Y();
    ++frames;
  }
  // v(t) = v0 * rate^t, so the speed falls below 1 px/s after log(1/v0)/log(rate) seconds.
  const double expected = std::log(1.0 / released) / std::log(0.135) * 60.0;
  EXPECT_NEAR(frames, expected, 3.0);
  const float rest = s.Y();
  s.app.Step(30);
  EXPECT_EQ(s.Y(), rest) << "stopped";
}

TEST(ScrollRectTest, ClampedContentStopsAtItsEdge) {
  ScrollScene s(ScrollRect::MovementType::Clamped);
  s.scroll->SetVerticalNormalizedPosition(0.1f);  // near the bottom: 540 of 600 scrolled
  EXPECT_NEAR(s.Y(), 540.0f, 0.01f);
  s.Flick({100, 100}, 20, 6);
  for (int i = 0; i < 200; ++i) {
    s.app.Step();
    EXPECT_LE(s.Y(), 600.0f + 1e-3f);
  }
  EXPECT_NEAR(s.Y(), 600.0f, 1e-3f);
  EXPECT_NEAR(s.scroll->VerticalNormalizedPosition(), 0.0f, 1e-4f);
}

TEST(ScrollRectTest, ElasticContentStretchesPastItsEdgeAndSpringsBack) {
  ScrollScene s(ScrollRect::MovementType::Elastic);
  // Pull down at the top by 100 px: the content follows by less.
  InputInjector::TouchDown(0, {100, 300});
  s.app.Step();
  for (int i = 1; i <= 10; ++i) {
    InputInjector::TouchMove(0, {100, 300.0f - 10.0f * static_cast<float>(i)});
    s.app.Step();
  }
  EXPECT_LT(s.Y(), -10.0f);
  EXPECT_GT(s.Y(), -100.0f) << "rubber band";
  InputInjector::TouchUp(0, {100, 200});
  s.app.Step();
  float last = s.Y();
  for (int i = 0; i < 120; ++i) {
    s.app.Step();
    EXPECT_GE(s.Y(), last - 1e-3f) << "moves back towards the edge, never away";
    EXPECT_LE(s.Y(), 1e-3f) << "does not overshoot";
    last = s.Y();
  }
  EXPECT_NEAR(s.Y(), 0.0f, 0.01f);
}

TEST(ScrollRectTest, TheWheelScrollsBySensitivityAndNormalisedPositionsMap) {
  ScrollScene s(ScrollRect::MovementType::Clamped);
  s.scroll->SetScrollSensitivity(30);
  InputInjector::MouseMove({100, 200});
  InputInjector::MouseScroll({0, -2});  // down: shows what is below
  s.app.Step();
  EXPECT_NEAR(s.Y(), 60.0f, 1e-3f);
  EXPECT_NEAR(s.scroll->VerticalNormalizedPosition(), 0.9f, 1e-4f);
  s.scroll->SetVerticalNormalizedPosition(std::nanf(""));
  EXPECT_NEAR(s.Y(), 60.0f, 1e-3f) << "a bad position is ignored";
  InputInjector::MouseScroll({0, 10});
  s.app.Step();
  EXPECT_NEAR(s.Y(), 0.0f, 1e-3f) << "clamped at the top";
}

}  // namespace
}  // namespace engine
