// A keyframed float curve: keys with time, value and in/out tangents, evaluated as cubic Hermite
// segments between neighbouring keys; before the first and after the last key the wrap modes
// decide (hold the end value, repeat, or go back and forth).
#pragma once

#include <cstddef>
#include <utility>
#include <vector>

namespace engine {

template <class C>
class ClassBuilder;

// Registered in the type registry (animation_curve_type.h), so that scene data can give curves
// as {"keys": [{"time": 0, "value": 0, "inTangent": 0, "outTangent": 1}, ...],
// "preWrapMode": "Clamp", "postWrapMode": "Loop"}.
struct Keyframe {
  float time = 0.0f;
  float value = 0.0f;
  float inTangent = 0.0f;
  float outTangent = 0.0f;

  static void Reflect(ClassBuilder<Keyframe>& b);
};

enum class WrapMode : int { Clamp = 0, Loop = 1, PingPong = 2 };

class AnimationCurve {
 public:
  AnimationCurve() = default;
  // Keys in any order; they are sorted by time (keys with NaN times are dropped with a warning).
  explicit AnimationCurve(std::vector<Keyframe> keys);

  // A straight line from (t0, v0) to (t1, v1); two equal times give a constant curve.
  static AnimationCurve Linear(float t0, float v0, float t1, float v1);
  static AnimationCurve Constant(float t0, float t1, float value);
  // Flat tangents at both ends (the classic smooth step).
  static AnimationCurve EaseInOut(float t0, float v0, float t1, float v1);

  // The curve's value at `time`. A curve without keys, or a NaN time, warns and gives 0.
  float Evaluate(float time) const;

  const std::vector<Keyframe>& Keys() const { return keys_; }
  std::size_t Length() const { return keys_.size(); }
  void SetKeys(std::vector<Keyframe> keys);
  // Inserts the key in time order and returns its index; -1 (nothing added) when a key already
  // has that time or the time is NaN.
  int AddKey(const Keyframe& key);
  int AddKey(float time, float value);
  // Replaces key `index` by `key` and returns the key's new index (it may move in time order);
  // -1 when `index` is out of range, and the old index when another key already has that time.
  int MoveKey(int index, const Keyframe& key);
  // False when `index` is out of range.
  bool RemoveKey(int index);

  WrapMode PreWrapMode() const { return preWrap_; }
  WrapMode PostWrapMode() const { return postWrap_; }
  void SetPreWrapMode(WrapMode mode) { preWrap_ = mode; }
  void SetPostWrapMode(WrapMode mode) { postWrap_ = mode; }

  // Time of the last key minus time of the first (0 without keys).
  float Duration() const;

  static void Reflect(ClassBuilder<AnimationCurve>& b);
  // Keys read field by field are put in order as the constructor does.
  void OnAfterDeserialize() { SetKeys(std::move(keys_)); }

 private:
  float EvaluateInside(float time) const;
  int FindKey(float time) const;

  std::vector<Keyframe> keys_;
  WrapMode preWrap_ = WrapMode::Clamp;
  WrapMode postWrap_ = WrapMode::Clamp;
};

}  // namespace engine
