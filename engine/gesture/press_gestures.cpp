/*
 * Judges fingers that stay near their starting point by how long they are down. The tap counts
 * completed lifts and keeps itself engaged between them, while the long press asks for recognition
 * while the finger is still down, then follows it until it lifts.
 */
#include "engine/gesture/press_gestures.h"

#include <algorithm>

namespace engine {

namespace {
// Measures the straight distance from the start, not the path travelled; a touch exactly at the
// limit passes.
bool MovedBeyond(const std::vector<GestureTouch>& touches, float distance) {
  return std::any_of(touches.begin(), touches.end(), [&](const GestureTouch& t) {
    return glm::length(t.position - t.startPosition) > distance;
  });
}
}  // namespace

void TapGestureRecognizer::Process(double now) {
  const auto& touches = Touches();
  if (touches.empty()) {
    // Between taps: the next one must come soon enough.
    if (now - lastLift_ > maxTapInterval_) Fail();
    return;
  }
  if (MovedBeyond(touches, maxDistance_)) {
    Fail();
    return;
  }
  // The earliest start counts, so a finger joining late does not extend the allowed time.
  const double began =
      std::min_element(touches.begin(), touches.end(), [](const auto& a, const auto& b) {
        return a.startTime < b.startTime;
      })->startTime;
  if (now - began > maxDuration_) {
    Fail();
    return;
  }
  // Keeps the highest count, since fingers may lift in different frames and leave the list one by
  // one.
  fingersThisTap_ = std::max(fingersThisTap_, static_cast<int>(touches.size()));
  if (DownCount() > 0) return;
  // Every finger of this tap has lifted.
  if (fingersThisTap_ != TouchesRequired()) {
    Fail();
    return;
  }
  fingersThisTap_ = 0;
  lastLift_ = now;
  if (++taps_ >= tapsRequired_) {
    Recognize();
  } else {
    // Without this, Process would not run while no finger is down, and the interval could not
    // expire.
    SetEngaged(true);
  }
}

void TapGestureRecognizer::OnReset() {
  taps_ = 0;
  fingersThisTap_ = 0;
  lastLift_ = 0.0;
}

void LongPressGestureRecognizer::Process(double now) {
  const GestureTouch& t = Touches().front();
  if (State() == GestureState::Possible) {
    if (t.Lifted() || MovedBeyond(Touches(), allowableMovement_)) {
      Fail();
      return;
    }
    if (now - t.startTime >= minimumDuration_) Recognize();
    return;
  }
  if (t.Lifted()) {
    Finish();
  } else if (t.phase == TouchPhase::Moved) {
    Change();
  }
}

}  // namespace engine
