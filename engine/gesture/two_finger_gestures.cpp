/*
 * Runs pinch and rotation on one shared frame logic. While the gesture is possible, Process has
 * Measure take the start when both fingers are down, then compare later positions with it until
 * the minimum is passed. From then on movement leads to Change and a lifted finger to Finish.
 * BeforeReport turns the running value into a delta.
 */
#include "engine/gesture/two_finger_gestures.h"

#include <algorithm>
#include <cmath>

namespace engine {

void TwoFingerGestureRecognizer::Process(double) {
  const auto& touches = Touches();
  const bool bothDown = touches.size() == 2 && DownCount() == 2;
  if (State() == GestureState::Possible) {
    if (DownCount() == 0) {
      Fail();
    } else if (!bothDown) {
      measuring_ = false;  // the start is taken again once two fingers are down
    } else {
      const bool start = !measuring_;
      measuring_ = true;
      // With a minimum of 0 Measure is true at the start already; !start still keeps the gesture
      // from beginning without a comparison.
      if (Measure(touches[0].position, touches[1].position, start) && !start) Recognize();
    }
    return;
  }
  if (!bothDown) {
    Finish();
  } else if (touches[0].phase == TouchPhase::Moved || touches[1].phase == TouchPhase::Moved) {
    // The result is ignored, as the minimum only matters for beginning.
    Measure(touches[0].position, touches[1].position, false);
    Change();
  }
}

bool PinchGestureRecognizer::Measure(const glm::vec2& a, const glm::vec2& b, bool start) {
  const float d = glm::length(a - b);
  if (start) startDistance_ = std::max(d, 1.0f);  // fingers on one point: no division by 0
  scale_ = d / startDistance_;
  return std::abs(d - startDistance_) >= minimumChange_;
}

void PinchGestureRecognizer::BeforeReport() {
  delta_ = scale_ - reported_;
  reported_ = scale_;
}

void PinchGestureRecognizer::OnReset() {
  TwoFingerGestureRecognizer::OnReset();
  startDistance_ = 0.0f;
  scale_ = reported_ = 1.0f;
  delta_ = 0.0f;
}

bool RotationGestureRecognizer::Measure(const glm::vec2& a, const glm::vec2& b, bool start) {
  const glm::vec2 v = b - a;
  const float angle = glm::degrees(std::atan2(v.y, v.x));
  if (!start) {
    float step = angle - lastAngle_;
    // The shorter way round: a frame never turns the fingers by half a turn.
    if (step > 180.0f) step -= 360.0f;
    // From 170 to -170 degrees the raw step is -340, which becomes 20.
    if (step < -180.0f) step += 360.0f;
    rotation_ += step;
  }
  lastAngle_ = angle;
  return std::abs(rotation_) >= minimumRotation_;
}

void RotationGestureRecognizer::BeforeReport() {
  delta_ = rotation_ - reported_;
  reported_ = rotation_;
}

void RotationGestureRecognizer::OnReset() {
  TwoFingerGestureRecognizer::OnReset();
  lastAngle_ = rotation_ = reported_ = delta_ = 0.0f;
}

}  // namespace engine
