// Taps, long presses, swipes and pans from injected touches on the manual clocks.
#include <gtest/gtest.h>

#include <functional>

#include "engine/gesture/motion_gestures.h"
#include "engine/gesture/press_gestures.h"
#include "engine/gesture/tests/gesture_test_support.h"

namespace engine {
namespace {

using testing_gesture::GestureFixture;
using Log = std::vector<std::string>;

// Each case plays its touches on a fixture of its own and names the state the tap must reach. A
// recognised tap leaves exactly one log entry, as it goes to ended without a began. A failed one
// is judged by its first entry only, because touches that follow the failure may start a new
// attempt.
TEST(TapGestureTest, RecognisesTapsThatStayShortAndStill) {
  const glm::vec2 p(100, 100);
  struct Case {
    const char* name;
    int taps;
    std::function<void(GestureFixture&)> fingers;
    GestureState want;
  };
  const Case cases[] = {
      {"a still tap", 1, [&](GestureFixture& f) { f.Stroke(0, p, p, 1); }, GestureState::Ended},
      {"a tap that moves within its distance and back", 1,
       [&](GestureFixture& f) {
         f.Down(0, p);
         // (6, 6) is about 8.5 px from the start and still allowed, while the 11 px of the next
         // case are too far.
         f.Move(0, p + glm::vec2(6, 6));
         f.Up(0, p);
       },
       GestureState::Ended},
      {"a tap that moves beyond its distance", 1,
       [&](GestureFixture& f) { f.Stroke(0, p, p + glm::vec2(11, 0), 2); }, GestureState::Failed},
      {"a tap held too long", 1,
       [&](GestureFixture& f) {
         f.Down(0, p);
         f.Frames(31);  // 0.52 s
         f.Up(0, p);
       },
       GestureState::Failed},
      {"a second finger on a one-finger tap", 1,
       [&](GestureFixture& f) {
         f.Down(0, p);
         // Down steps a frame for each finger, so this one lands while the first is already being
         // followed as a tap.
         f.Down(1, p + glm::vec2(50, 0));
         f.Up(0, p);
         f.Up(1, p + glm::vec2(50, 0));
       },
       GestureState::Failed},
      {"two quick taps make a double tap", 2,
       [&](GestureFixture& f) {
         f.Stroke(0, p, p, 1);
         // 5 frames are 0.08 s, well within the 0.3 s allowed between taps.
         f.Frames(5);
         f.Stroke(0, p, p, 1);
       },
       GestureState::Ended},
      {"a second tap too late", 2,
       [&](GestureFixture& f) {
         f.Stroke(0, p, p, 1);
         f.Frames(20);  // more than 0.3 s between the taps
         f.Stroke(0, p, p, 1);
       },
       GestureState::Failed},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    GestureFixture f;
    auto tap = f.Add<TapGestureRecognizer>("tap");
    tap->SetTapsRequired(c.taps);
    int recognised = 0;
    tap->OnRecognized.Add([&](GestureRecognizer&) { ++recognised; });
    c.fingers(f);
    if (c.want == GestureState::Ended) {
      EXPECT_EQ(f.log, Log{"tap:ended"});
      EXPECT_EQ(recognised, 1);
      EXPECT_EQ(tap->TapCount(), c.taps);
      EXPECT_EQ(tap->Location(), p);
    } else {
      // ASSERT leaves the test here, since front() on an empty log is undefined.
      ASSERT_FALSE(f.log.empty());
      EXPECT_EQ(f.log.front(), "tap:failed");
      EXPECT_EQ(recognised, 0);
    }
    // Once the fingers are up it is ready for the next tap.
    f.Frames(30);
    // The 30 frames are 0.5 s, longer than the gap allowed between taps, so no first tap is left
    // waiting for its partner.
    EXPECT_EQ(tap->State(), GestureState::Possible);
  }
}

// Both recognisers see the same touches. One tap satisfies the single tap at once, but its report
// has to wait until the double tap is decided, whichever way that goes.
TEST(TapGestureTest, ASingleTapThatRequiresTheDoubleTapToFailWaitsForIt) {
  const glm::vec2 p(50, 50);
  for (bool twice : {false, true}) {
    SCOPED_TRACE(twice ? "double" : "single");
    GestureFixture f;
    auto single = f.Add<TapGestureRecognizer>("single");
    auto dbl = f.Add<TapGestureRecognizer>("double");
    dbl->SetTapsRequired(2);
    // Holds back the single tap's result until the double tap fails, and makes it fail if the
    // double tap ends.
    single->RequireFailureOf(dbl);
    f.Stroke(0, p, p, 1);
    EXPECT_EQ(f.log, Log{}) << "the single tap waits while a second tap may come";
    if (twice) {
      f.Frames(2);
      f.Stroke(0, p, p, 1);
      // The outer parentheses keep the comma inside the braces from splitting the macro's
      // arguments.
      EXPECT_EQ(f.log, (Log{"double:ended", "single:failed"}));
    } else {
      // 0.5 s without a touch outlasts the 0.3 s gap: the double tap fails first, and that
      // releases the single tap.
      f.Frames(30);
      EXPECT_EQ(f.log, (Log{"double:failed", "single:ended"}));
    }
  }
}

// One fixture serves both touches, so the second also shows that recognisers which ended or failed
// start afresh after the finger has lifted.
TEST(LongPressGestureTest, BeginsAfterItsDurationAndEndsOnLift) {
  GestureFixture f;
  auto press = f.Add<LongPressGestureRecognizer>("press");
  auto tap = f.Add<TapGestureRecognizer>("tap");
  tap->SetMaxDuration(0.6);  // still possible when the press begins: the press fails it
  const glm::vec2 p(10, 10);
  f.Down(0, p);
  f.Frames(28);  // 0.48 s held
  EXPECT_EQ(press->State(), GestureState::Possible);
  // With the down frame this makes 32 frames, or 0.53 s: past the press's duration but short of
  // the tap's 0.6 s, so the tap cannot have failed by its own time limit.
  f.Frames(3);
  EXPECT_EQ(f.log, (Log{"press:began", "tap:failed"}));
  f.Move(0, p + glm::vec2(30, 0));  // once begun it may move
  f.Up(0, p + glm::vec2(30, 0));
  EXPECT_EQ(f.log, (Log{"press:began", "tap:failed", "press:changed", "press:ended"}));

  f.log.clear();
  f.Down(0, p);
  f.Move(0, p + glm::vec2(0, 11));  // beyond its allowable movement before it began
  // 40 frames are 0.67 s, long enough for a press, yet the one that failed by moving must not
  // begin while the finger rests.
  f.Frames(40);
  f.Up(0, p);
  EXPECT_EQ(f.log, (Log{"press:failed", "tap:failed"}));
}

// The pan waits for the swipe to fail, so each stroke belongs to just one of them. Speed comes
// from the frame count: 120 px in 3 frames is 2400 px/s, in 60 frames only 120 px/s. Up is
// positive y.
TEST(SwipeGestureTest, AFastStraightStrokeIsASwipeAndNotAPan) {
  const glm::vec2 o(400, 300);
  struct Case {
    const char* name;
    glm::vec2 to;
    int frames;
    SwipeDirection allowed;
    SwipeDirection want;  // None: no swipe, the pan takes the stroke
  };
  const Case cases[] = {
      {"fast to the right", o + glm::vec2(120, 10), 3, SwipeDirection::All, SwipeDirection::Right},
      {"fast upwards", o + glm::vec2(-5, 90), 2, SwipeDirection::Vertical, SwipeDirection::Up},
      {"fast downwards", o + glm::vec2(0, -90), 2, SwipeDirection::Vertical, SwipeDirection::Down},
      {"fast to the left", o + glm::vec2(-90, 0), 2, SwipeDirection::All, SwipeDirection::Left},
      {"slow to the right", o + glm::vec2(120, 0), 60, SwipeDirection::All, SwipeDirection::None},
      {"fast but in a direction not allowed", o + glm::vec2(-120, 0), 3, SwipeDirection::Right,
       SwipeDirection::None},
      {"fast but diagonal", o + glm::vec2(100, 100), 3, SwipeDirection::All, SwipeDirection::None},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    GestureFixture f;
    auto swipe = f.Add<SwipeGestureRecognizer>("swipe");
    swipe->SetDirections(c.allowed);
    auto pan = f.Add<PanGestureRecognizer>("pan");
    pan->RequireFailureOf(swipe);
    glm::vec2 panned(0.0f);
    // Summing the delta of each report shows whether movement is lost or counted twice between
    // reports.
    pan->OnRecognized.Add([&](GestureRecognizer&) { panned += pan->DeltaTranslation(); });
    f.Stroke(0, o, c.to, c.frames);
    if (c.want != SwipeDirection::None) {
      EXPECT_EQ(f.log, (Log{"swipe:ended", "pan:failed"}));
      EXPECT_EQ(swipe->Direction(), c.want);
      EXPECT_GE(swipe->Velocity(), swipe->MinimumVelocity());
      EXPECT_EQ(swipe->StartPoint(), o);
    } else {
      // The failed swipe, the pan's begin and its end are the least a pan stroke can log; how many
      // changes lie between depends on the stroke, so only the ends are compared.
      ASSERT_GE(f.log.size(), 3u);
      EXPECT_EQ(f.log.front(), "swipe:failed");
      EXPECT_EQ(f.log[1], "pan:began");
      EXPECT_EQ(f.log.back(), "pan:ended");
      // The reports add up to the whole stroke, the part moved while the pan waited included.
      EXPECT_NEAR(panned.x, (c.to - o).x, 1e-3);
      EXPECT_NEAR(panned.y, (c.to - o).y, 1e-3);
      EXPECT_NEAR(pan->Translation().x, (c.to - o).x, 1e-3);
    }
  }
}

TEST(PanGestureTest, ReportsMovementSinceTheLastReportAndDoesNotJumpWhenFingersChange) {
  GestureFixture f;
  auto pan = f.Add<PanGestureRecognizer>("pan");
  pan->SetMaximumTouches(2);
  f.Down(0, {0, 0});
  f.Move(0, {4, 0});
  EXPECT_EQ(pan->State(), GestureState::Possible) << "below its minimum distance";
  f.Move(0, {12, 0});
  EXPECT_EQ(pan->State(), GestureState::Began);
  // The first report holds the whole way from the touch-down, including the 4 px that were too few
  // to begin.
  EXPECT_EQ(pan->DeltaTranslation(), glm::vec2(12, 0));
  f.Move(0, {20, 5});
  EXPECT_EQ(pan->State(), GestureState::Changed);
  EXPECT_EQ(pan->DeltaTranslation(), glm::vec2(8, 5));
  // 8 px in one frame of 1/60 s are 480 px/s.
  EXPECT_NEAR(pan->Velocity().x, 8 * 60.0f, 1e-2);
  // A second finger far away moves the centroid, but not the pan.
  f.Down(1, {300, 300});
  // The centroid jumps from (20, 5) to (160, 152.5) here; counted as movement, that would throw
  // the pan by 140 px.
  EXPECT_EQ(pan->Translation(), glm::vec2(20, 5));
  f.Move(1, {310, 300});
  EXPECT_EQ(pan->Translation(), glm::vec2(25, 5));  // the centroid moved half the step
  f.Up(1, {310, 300});
  f.Up(0, {20, 5});
  EXPECT_EQ(pan->State(), GestureState::Ended);
  // Lifting finger 1 took the centroid back from (165, 152.5) to (20, 5), which must not count
  // either.
  EXPECT_EQ(pan->Translation(), glm::vec2(25, 5));
}

}  // namespace
}  // namespace engine
