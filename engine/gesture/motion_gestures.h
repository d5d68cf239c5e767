// Gestures of a moving finger: the pan (continuous: the fingers' centroid is dragged) and the
// swipe (discrete: a quick, straight stroke in one of the allowed directions).
#pragma once

#include "engine/gesture/gesture_recognizer.h"

namespace engine {

// Continuous. Begins once the centroid of at least MinimumTouches fingers has moved
// MinimumDistance; changes while it moves; ends when fewer than MinimumTouches fingers stay
// down. A finger joining or leaving does not make the translation jump.
class PanGestureRecognizer final : public GestureRecognizer {
 public:
  PanGestureRecognizer() : GestureRecognizer(1) {}
  bool IsDiscrete() const override { return false; }

  int MinimumTouches() const { return minimumTouches_; }
  void SetMinimumTouches(int n) { minimumTouches_ = n < 1 ? 1 : n; }
  void SetMaximumTouches(int n) { GestureRecognizer::SetMaximumTouches(n); }
  float MinimumDistance() const { return minimumDistance_; }
  void SetMinimumDistance(float pixels) { minimumDistance_ = pixels; }

  // Screen pixels moved since the fingers went down.
  glm::vec2 Translation() const { return translation_; }
  // Pixels moved since the previous report.
  glm::vec2 DeltaTranslation() const { return delta_; }
  // Pixels per second in the last frame.
  glm::vec2 Velocity() const { return velocity_; }

 private:
  void Process(double now) override;
  void BeforeReport() override;
  void OnReset() override;

  int minimumTouches_ = 1;
  float minimumDistance_ = 10.0f;
  int lastDown_ = 0;
  glm::vec2 lastCentroid_{0.0f};
  glm::vec2 translation_{0.0f};
  glm::vec2 reported_{0.0f};
  glm::vec2 delta_{0.0f};
  glm::vec2 velocity_{0.0f};
};

// Direction flags of a swipe (up is towards the top of the screen).
enum class SwipeDirection : int {
  None = 0,
  Left = 1,
  Right = 2,
  Up = 4,
  Down = 16,
  Horizontal = 3,
  Vertical = 20,
  All = 23,
};
constexpr bool HasDirection(SwipeDirection set, SwipeDirection d) {
  return (static_cast<int>(set) & static_cast<int>(d)) != 0;
}

// Discrete, one finger. Decided when the finger has moved MinimumDistance along one axis:
// recognised when the stroke stayed within AllowedVariance of that axis, its direction is
// allowed and its mean speed reached MinimumVelocity; failed otherwise, and failed when the
// finger lifts or MaxDuration passes before the distance is covered.
class SwipeGestureRecognizer final : public GestureRecognizer {
 public:
  SwipeGestureRecognizer() : GestureRecognizer(1) {}
  bool IsDiscrete() const override { return true; }

  SwipeDirection Directions() const { return directions_; }
  void SetDirections(SwipeDirection d) { directions_ = d; }
  float MinimumDistance() const { return minimumDistance_; }
  void SetMinimumDistance(float pixels) { minimumDistance_ = pixels; }
  float AllowedVariance() const { return allowedVariance_; }
  void SetAllowedVariance(float pixels) { allowedVariance_ = pixels; }
  double MaxDuration() const { return maxDuration_; }
  void SetMaxDuration(double seconds) { maxDuration_ = seconds; }
  float MinimumVelocity() const { return minimumVelocity_; }
  void SetMinimumVelocity(float pixelsPerSecond) { minimumVelocity_ = pixelsPerSecond; }

  // Of the last recognised swipe.
  SwipeDirection Direction() const { return direction_; }
  float Velocity() const { return velocity_; }  // pixels per second along the direction
  glm::vec2 StartPoint() const { return start_; }
  glm::vec2 EndPoint() const { return end_; }

 private:
  void Process(double now) override;

  SwipeDirection directions_ = SwipeDirection::All;
  float minimumDistance_ = 40.0f;
  float allowedVariance_ = 35.0f;
  double maxDuration_ = 0.5;
  float minimumVelocity_ = 400.0f;
  SwipeDirection direction_ = SwipeDirection::None;
  float velocity_ = 0.0f;
  glm::vec2 start_{0.0f};
  glm::vec2 end_{0.0f};
};

}  // namespace engine
