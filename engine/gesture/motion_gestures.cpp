/*
 * Turns each frame's touches into pan movement and swipe decisions. The pan adds up centroid steps
 * over the frames, while the swipe compares one finger's position with its start. Both ask the
 * base class for the change of state, which calls the pan's BeforeReport ahead of each report.
 */
#include "engine/gesture/motion_gestures.h"

#include <algorithm>
#include <cmath>

#include "engine/core/time.h"

namespace engine {

namespace {
// A frame's length as a divisor (a touch that began and moved within one frame took one).
double FrameSeconds() {
  // The floor keeps the speeds finite when the frame time is zero.
  return std::max(Time::UnscaledDeltaTime(), 1e-4);
}
}  // namespace

void PanGestureRecognizer::Process(double) {
  const int down = DownCount();
  const glm::vec2 centroid = Location();
  // Only a frame with the same fingers down moves the pan; a change of fingers re-bases it.
  const glm::vec2 step = down > 0 && down == lastDown_ ? centroid - lastCentroid_ : glm::vec2(0.0f);
  // Stored even when the fingers changed. With fingers at x = 100 and 200, lifting the second
  // moves the centroid from 150 to 100; that frame adds no step, and the next one measures from
  // 100.
  lastDown_ = down;
  lastCentroid_ = centroid;
  translation_ += step;
  velocity_ = step / static_cast<float>(FrameSeconds());

  if (State() == GestureState::Possible) {
    if (down == 0) {
      Fail();
    } else if (down >= minimumTouches_ && glm::length(translation_) >= minimumDistance_) {
      Recognize();
    }
    return;
  }
  if (down < minimumTouches_) {
    Finish();
  } else if (step != glm::vec2(0.0f)) {
    Change();
  }
}

void PanGestureRecognizer::BeforeReport() {
  // If one report came at a translation of 12 and the next comes at 20, the delta is 8.
  delta_ = translation_ - reported_;
  reported_ = translation_;
}

void PanGestureRecognizer::OnReset() {
  lastDown_ = 0;
  lastCentroid_ = translation_ = reported_ = delta_ = velocity_ = glm::vec2(0.0f);
}

void SwipeGestureRecognizer::Process(double now) {
  const GestureTouch& t = Touches().front();
  const glm::vec2 d = t.position - t.startPosition;
  const float ax = std::abs(d.x);
  const float ay = std::abs(d.y);
  // The larger offset is the stroke and the smaller its drift: (60, -20) gives 60 along, 20 across
  // and the direction Right.
  const float along = std::max(ax, ay);
  const float across = std::min(ax, ay);
  if (across > allowedVariance_) {
    Fail();
    return;
  }
  if (along < minimumDistance_) {
    if (t.Lifted() || now - t.startTime > maxDuration_) Fail();
    return;
  }
  const SwipeDirection dir = ax >= ay ? (d.x < 0 ? SwipeDirection::Left : SwipeDirection::Right)
                                      : (d.y > 0 ? SwipeDirection::Up : SwipeDirection::Down);
  const double elapsed = std::max(now - t.startTime, FrameSeconds());
  const float velocity = static_cast<float>(along / elapsed);
  if (!HasDirection(directions_, dir) || velocity < minimumVelocity_ ||
      now - t.startTime > maxDuration_) {
    Fail();
    return;
  }
  direction_ = dir;
  velocity_ = velocity;
  start_ = t.startPosition;
  end_ = t.position;
  Recognize();
}

}  // namespace engine
