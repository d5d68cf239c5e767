// Button tweens: a press plays forward, the release turns back from where the tween is, a
// disable snaps back, and the click trigger only ever plays forward.
#include "ui_framework/tweens/button_tweens.h"

#include <gtest/gtest.h>

#include "engine/input/input.h"
#include "engine/testing/headless_app.h"
#include "engine/testing/ui_driver.h"
#include "engine/ui/tests/ui_test_scene.h"

namespace Quarn {
namespace {

// A headless canvas with one button of 100 by 50 at (100, 100), so its centre, the point the tests
// touch, is (150, 125).
struct TweenScene {
  engine::HeadlessApp app;
  engine::testing_ui::UiScene ui;
  engine::UiDriver driver{app};
  engine::SceneNode* button = ui.BoxAt("Button", engine::Rect(100, 100, 100, 50));
  glm::vec2 centre{150, 125};

  template <class T>
  T* Add(engine::EventTriggerType trigger) {
    // The component is added while the node is off, so `trigger` is already set when it is first
    // enabled.
    button->SetActive(false);
    auto* t = button->AddComponent<T>();
    t->trigger = trigger;
    button->SetActive(true);
    app.Step();
    return t;
  }
  float Scale() const { return button->GetTransform()->LocalScale().x; }
};

TEST(ButtonTweensTest, ReleaseHalfwayTurnsBackFromTheCurrentScale) {
  TweenScene s;
  s.Add<TweenButtonScale>(engine::EventTriggerType::PointerDown);
  engine::InputInjector::TouchDown(0, s.centre);
  s.app.AdvanceSeconds(0.5);
  const float pressed = s.Scale();
  EXPECT_LT(pressed, 1.0f);
  EXPECT_GT(pressed, 0.98f);
  engine::InputInjector::TouchUp(0, s.centre);
  // Shortly after the release the scale is on its way up but short of 1, so the way back takes
  // time; after 0.7 seconds in all it is exactly 1.
  s.app.AdvanceSeconds(0.2);
  EXPECT_GT(s.Scale(), pressed);
  EXPECT_LT(s.Scale(), 1.0f);
  s.app.AdvanceSeconds(0.5);
  EXPECT_FLOAT_EQ(s.Scale(), 1.0f);
}

TEST(ButtonTweensTest, DisablingAPressedButtonSnapsBack) {
  TweenScene s;
  s.Add<TweenButtonScale>(engine::EventTriggerType::PointerDown);
  engine::InputInjector::TouchDown(0, s.centre);
  s.app.AdvanceSeconds(0.5);
  s.button->SetActive(false);
  // No frame runs between the disable and this check, so the reset has to happen inside SetActive.
  EXPECT_FLOAT_EQ(s.Scale(), 1.0f);
}

TEST(ButtonTweensTest, ClickTriggerStaysAtTheEnd) {
  TweenScene s;
  auto* tint = s.Add<TweenButtonColor>(engine::EventTriggerType::PointerClick);
  // Set after the component was enabled, so the tween has to pick the colour up when it plays.
  tint->color = {1, 0, 0, 1};
  auto* graphic = s.button->GetComponent<engine::Graphic>();
  ASSERT_TRUE(s.driver.Tap("Canvas/Button"));
  s.app.AdvanceSeconds(1.1);
  EXPECT_EQ(graphic->GetColor(), engine::Color(1, 0, 0, 1));
  ASSERT_TRUE(s.driver.Tap("Canvas/Button"));
  // Less than the 1.1 seconds allowed for a full run, to catch a tween that turned back or began
  // again on the second tap.
  s.app.AdvanceSeconds(0.5);
  EXPECT_EQ(graphic->GetColor(), engine::Color(1, 0, 0, 1));
}

TEST(ButtonTweensTest, PoolReturnUnbindsTheHandlers) {
  TweenScene s;
  s.Add<TweenButtonScale>(engine::EventTriggerType::PointerDown);
  // The button stays active here, so an unchanged scale after the touch means the handlers are
  // unbound, not that the node is off.
  s.button->BroadcastMessage("OnReturnedToPool", engine::SendMessageOptions::DontRequireReceiver);
  engine::InputInjector::TouchDown(0, s.centre);
  s.app.AdvanceSeconds(0.5);
  EXPECT_FLOAT_EQ(s.Scale(), 1.0f);
}

}  // namespace
}  // namespace Quarn
