// Gestures of fingers that stay put: taps (a number of taps with a number of fingers) and the
// long press.
#pragma once

#include "engine/gesture/gesture_recognizer.h"

namespace engine {

// Discrete. Each tap: the fingers go down and lift within MaxDuration without any of them
// moving farther than MaxDistance from where it went down; the next tap must begin within
// MaxTapInterval of the last lift. Recognised when the last required tap lifts.
class TapGestureRecognizer final : public GestureRecognizer {
 public:
  TapGestureRecognizer() : GestureRecognizer(1) {}
  bool IsDiscrete() const override { return true; }

  int TapsRequired() const { return tapsRequired_; }
  void SetTapsRequired(int n) { tapsRequired_ = n < 1 ? 1 : n; }
  int TouchesRequired() const { return MaximumTouches(); }
  void SetTouchesRequired(int n) { SetMaximumTouches(n); }
  double MaxDuration() const { return maxDuration_; }
  void SetMaxDuration(double seconds) { maxDuration_ = seconds; }
  float MaxDistance() const { return maxDistance_; }
  void SetMaxDistance(float pixels) { maxDistance_ = pixels; }
  double MaxTapInterval() const { return maxTapInterval_; }
  void SetMaxTapInterval(double seconds) { maxTapInterval_ = seconds; }

  // Taps completed in the current attempt (TapsRequired once recognised).
  int TapCount() const { return taps_; }

 private:
  void Process(double now) override;
  void OnReset() override;

  int tapsRequired_ = 1;
  double maxDuration_ = 0.5;
  float maxDistance_ = 10.0f;
  double maxTapInterval_ = 0.3;
  int taps_ = 0;
  int fingersThisTap_ = 0;
  double lastLift_ = 0.0;
};

// Continuous. Begins once the finger has been held MinimumDuration without moving farther
// than AllowableMovement; changes as it moves; ends when it lifts.
class LongPressGestureRecognizer final : public GestureRecognizer {
 public:
  LongPressGestureRecognizer() : GestureRecognizer(1) {}
  bool IsDiscrete() const override { return false; }

  double MinimumDuration() const { return minimumDuration_; }
  void SetMinimumDuration(double seconds) { minimumDuration_ = seconds; }
  float AllowableMovement() const { return allowableMovement_; }
  void SetAllowableMovement(float pixels) { allowableMovement_ = pixels; }

 private:
  void Process(double now) override;

  double minimumDuration_ = 0.5;
  float allowableMovement_ = 10.0f;
};

}  // namespace engine
