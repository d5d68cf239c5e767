// Raw events become per-frame input state at the start of the next frame.
#include "engine/input/input.h"

#include <gtest/gtest.h>

#include <limits>

#include "engine/testing/headless_app.h"

namespace engine {
namespace {

// Follows one finger through a tap squeezed into a single frame, then another through rest,
// movement and a release at a bad position.
TEST(InputTest, TouchPhasesFollowTheRawEventsFrameByFrame) {
  HeadlessApp app;
  InputInjector::TouchDown(3, {10, 10});
  InputInjector::TouchUp(3, {10, 10});  // same frame: the release waits a frame
  app.Step();
  ASSERT_EQ(Input::TouchCount(), 1);
  EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Began);
  EXPECT_EQ(Input::GetTouch(0).fingerId, 3);
  app.Step();
  EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Ended);
  app.Step();
  EXPECT_EQ(Input::TouchCount(), 0);
  EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Ended) << "out of range reads an ended touch";

  InputInjector::TouchDown(1, {0, 0});
  // The first step shows Began; the second has no new event, which makes the touch Stationary.
  app.Step();
  app.Step();
  EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Stationary);
  InputInjector::TouchMove(1, {5, 0});
  // The delta is (5, 0) plus (2, 2).
  InputInjector::TouchMove(1, {7, 2});
  app.Step();
  EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Moved);
  EXPECT_EQ(Input::GetTouch(0).deltaPosition, glm::vec2(7, 2)) << "moves of one frame add up";
  const float nan = std::numeric_limits<float>::quiet_NaN();
  // The move is dropped when fed, while the release is turned into a cancel, which ends the touch
  // but leaves its position alone.
  InputInjector::TouchMove(1, {nan, 0});
  InputInjector::TouchUp(1, {nan, nan});
  app.Step();
  EXPECT_EQ(Input::GetTouch(0).position, glm::vec2(7, 2)) << "bad positions are dropped";
  EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Canceled);
}

// Finger 0 must stay first and unmoved whether finger 1 is tracked or ignored.
TEST(InputTest, MultiTouchOffKeepsOnlyTheFirstFinger) {
  for (bool multi : {true, false}) {
    SCOPED_TRACE(multi);
    HeadlessApp app;
    Input::SetMultiTouchEnabled(multi);
    InputInjector::TouchDown(0, {0, 0});
    InputInjector::TouchDown(1, {50, 50});
    app.Step();
    EXPECT_EQ(Input::TouchCount(), multi ? 2 : 1);
    InputInjector::TouchUp(1, {50, 50});
    // Comes after finger 1's release, so it must not touch finger 0. With multi-touch on it waits
    // behind the ended touch; with it off, the release has ended the ignoring and the move finds
    // no touch to apply to.
    InputInjector::TouchMove(1, {60, 60});
    app.Step();
    EXPECT_EQ(Input::GetTouch(0).position, glm::vec2(0, 0));
  }
}

// Feeds several sources in one frame: only the mouse release has to wait, and the keys and the
// wheel fed after it still take effect in the first step.
TEST(InputTest, ButtonsKeysAndAxes) {
  HeadlessApp app;
  InputInjector::MouseMove({100, 200});
  InputInjector::MouseButton(0, true);
  InputInjector::MouseButton(0, false);
  InputInjector::Key(KeyCode::Escape, true);
  InputInjector::Key(KeyCode::LeftArrow, true);
  InputInjector::MouseScroll({0, 2});
  app.Step();
  EXPECT_EQ(Input::MousePosition(), glm::vec3(100, 200, 0));
  EXPECT_TRUE(Input::GetMouseButtonDown(0));
  EXPECT_TRUE(Input::GetMouseButton(0));
  EXPECT_FALSE(Input::GetMouseButtonUp(0));
  EXPECT_TRUE(Input::GetButtonDown("Cancel")) << "Escape is the back key";
  EXPECT_FLOAT_EQ(Input::GetAxisRaw("Horizontal"), -1.0f);
  // Two wheel steps times 0.1.
  EXPECT_FLOAT_EQ(Input::GetAxisRaw("Mouse ScrollWheel"), 0.2f);
  EXPECT_FLOAT_EQ(Input::GetAxisRaw("No Such Axis"), 0.0f);
  app.Step();
  // The waiting release arrives with nothing new fed.
  EXPECT_TRUE(Input::GetMouseButtonUp(0));
  EXPECT_FALSE(Input::GetMouseButton(0));
  EXPECT_FALSE(Input::GetKeyDown(KeyCode::Escape));
  EXPECT_TRUE(Input::GetKey(KeyCode::Escape));
  EXPECT_FLOAT_EQ(Input::GetAxisRaw("Mouse ScrollWheel"), 0.0f) << "the wheel is per frame";
  // Buttons run from 0 to 2; any other number reads as not pressed.
  EXPECT_FALSE(Input::GetMouseButtonDown(7));
  // The second step applied the last waiting event.
  EXPECT_TRUE(InputInjector::Idle());
}

// "Submit" has two keys behind it, so Return's release alone must not report the button up;
// "Cancel" has just one and reports it at once.
TEST(InputTest, ButtonUpIsTheFrameOfTheRelease) {
  HeadlessApp app;
  InputInjector::Key(KeyCode::Escape, true);
  InputInjector::Key(KeyCode::Return, true);
  InputInjector::Key(KeyCode::Space, true);
  app.Step();
  EXPECT_FALSE(Input::GetButtonUp("Cancel"));
  InputInjector::Key(KeyCode::Escape, false);
  InputInjector::Key(KeyCode::Return, false);
  app.Step();
  EXPECT_TRUE(Input::GetButtonUp("Cancel")) << "Escape released: the back key";
  EXPECT_FALSE(Input::GetButtonUp("Submit")) << "Space still holds the button";
  // The last key lifts. Return's own release belonged to the frame before, so it is Space's that
  // reports the button up.
  InputInjector::Key(KeyCode::Space, false);
  app.Step();
  EXPECT_FALSE(Input::GetButtonUp("Cancel")) << "only in the frame of the release";
  EXPECT_TRUE(Input::GetButtonUp("Submit"));
  EXPECT_FALSE(Input::GetButtonUp("No Such Button"));
}

}  // namespace
}  // namespace engine
