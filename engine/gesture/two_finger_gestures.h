// Gestures of two fingers: the pinch (their distance changes) and the rotation (the line
// between them turns). Both are continuous: they begin once the change passes its minimum,
// change while the fingers move and end when one of the fingers lifts.
#pragma once

#include "engine/gesture/gesture_recognizer.h"

namespace engine {

class TwoFingerGestureRecognizer : public GestureRecognizer {
 public:
  bool IsDiscrete() const override { return false; }

 protected:
  TwoFingerGestureRecognizer() : GestureRecognizer(2) {}
  // The shared frame logic; `Measure` turns the two fingers' positions into the gesture's value
  // and says whether it has passed the minimum to begin.
  void Process(double now) override;
  virtual bool Measure(const glm::vec2& a, const glm::vec2& b, bool start) = 0;
  void OnReset() override { measuring_ = false; }

 private:
  bool measuring_ = false;  // both fingers are down and the start was taken
};

class PinchGestureRecognizer final : public TwoFingerGestureRecognizer {
 public:
  // Pixels the fingers' distance must change by before the pinch begins.
  float MinimumDistanceChange() const { return minimumChange_; }
  void SetMinimumDistanceChange(float pixels) { minimumChange_ = pixels; }

  // The fingers' distance now over their distance when both were down (1 at the start).
  float Scale() const { return scale_; }
  // The change of Scale since the previous report.
  float DeltaScale() const { return delta_; }

 private:
  bool Measure(const glm::vec2& a, const glm::vec2& b, bool start) override;
  void BeforeReport() override;
  void OnReset() override;

  float minimumChange_ = 10.0f;
  float startDistance_ = 0.0f;
  float scale_ = 1.0f;
  float reported_ = 1.0f;
  float delta_ = 0.0f;
};

class RotationGestureRecognizer final : public TwoFingerGestureRecognizer {
 public:
  // Degrees the line between the fingers must turn before the rotation begins.
  float MinimumRotation() const { return minimumRotation_; }
  void SetMinimumRotation(float degrees) { minimumRotation_ = degrees; }

  // Degrees turned since both fingers were down, counter-clockwise positive (no wrap at 360).
  float Rotation() const { return rotation_; }
  float DeltaRotation() const { return delta_; }

 private:
  bool Measure(const glm::vec2& a, const glm::vec2& b, bool start) override;
  void BeforeReport() override;
  void OnReset() override;

  float minimumRotation_ = 5.0f;
  float lastAngle_ = 0.0f;
  float rotation_ = 0.0f;
  float reported_ = 0.0f;
  float delta_ = 0.0f;
};

}  // namespace engine
