/*
 * Stores keys sorted by time, with no two at the same time, and evaluates the curve between them.
 * The constructor, SetKeys and the step after deserialization put whole key lists in order, while
 * AddKey and MoveKey keep that order for single keys. Evaluate first brings an outside time into
 * the key range by the wrap mode, then hands it to EvaluateInside, which finds the segment by
 * binary search. That search and the division by the segment's length both rely on the sorted,
 * distinct times.
 */
#include "engine/anim/animation_curve.h"

#include <algorithm>
#include <cmath>

#include "engine/anim/animation_curve_type.h"
#include "engine/core/log.h"

ORLIN_DEFINE_TYPE(engine::Keyframe, engine::NoBase, "Engine.Keyframe")
ORLIN_DEFINE_TYPE(engine::AnimationCurve, engine::NoBase, "Engine.AnimationCurve")

namespace engine {

void Keyframe::Reflect(ClassBuilder<Keyframe>& b) {
  b.Field<&Keyframe::time>("time")
      .Field<&Keyframe::value>("value")
      .Field<&Keyframe::inTangent>("inTangent")
      .Field<&Keyframe::outTangent>("outTangent");
}

void AnimationCurve::Reflect(ClassBuilder<AnimationCurve>& b) {
  b.Private<&AnimationCurve::keys_>("keys")
      .Private<&AnimationCurve::preWrap_>("preWrapMode")
      .Private<&AnimationCurve::postWrap_>("postWrapMode");
}
namespace {

bool ByTime(const Keyframe& a, const Keyframe& b) {
  return a.time < b.time;
}

// Sorted by time, NaN times dropped, later duplicates of a time dropped.
std::vector<Keyframe> Normalised(std::vector<Keyframe> keys) {
  // NaN compares false with everything, which would break the ordering that the sort and the
  // binary searches need, so these keys go first.
  const auto nanCount = std::erase_if(keys, [](const Keyframe& k) { return std::isnan(k.time); });
  if (nanCount > 0) Debug::LogWarning("AnimationCurve: keys with a NaN time were dropped");
  // The sort is stable so that, among keys of equal time, the one given first comes first and
  // survives the removal below.
  std::stable_sort(keys.begin(), keys.end(), ByTime);
  keys.erase(std::unique(keys.begin(), keys.end(),
                         [](const Keyframe& a, const Keyframe& b) { return a.time == b.time; }),
             keys.end());
  return keys;
}

// Maps `time` into [start, start + length] by the wrap mode.
float Wrap(float time, float start, float length, WrapMode mode) {
  if (length <= 0.0f || mode == WrapMode::Clamp) return time;
  if (mode == WrapMode::Loop) {
    // fmod keeps the sign of its first argument, so times before the start need one length added.
    // With start 1 and length 2, time 0 gives -1, then 1, and maps to 2.
    float offset = std::fmod(time - start, length);
    if (offset < 0.0f) offset += length;
    return start + offset;
  }
  // Ping-pong: the period is two lengths, the second half runs backwards.
  float period = std::fmod(time - start, 2.0f * length);
  // With start 0 and length 2 the period is 4: time 3 lies in the backward half and maps to 4 - 3
  // = 1.
  if (period < 0.0f) period += 2.0f * length;
  return start + (period <= length ? period : 2.0f * length - period);
}

}  // namespace

AnimationCurve::AnimationCurve(std::vector<Keyframe> keys) : keys_(Normalised(std::move(keys))) {}

AnimationCurve AnimationCurve::Linear(float t0, float v0, float t1, float v1) {
  if (t0 == t1) return Constant(t0, t1, v1);
  // Both inner tangents get the line's slope, which makes the cubic a straight line: from (0, 1)
  // to (2, 5) the slope is 2.
  const float slope = (v1 - v0) / (t1 - t0);
  return AnimationCurve({{t0, v0, 0.0f, slope}, {t1, v1, slope, 0.0f}});
}

AnimationCurve AnimationCurve::Constant(float t0, float t1, float value) {
  // With equal times the second key is dropped as a duplicate and a single key remains.
  return AnimationCurve({{t0, value, 0.0f, 0.0f}, {t1, value, 0.0f, 0.0f}});
}

AnimationCurve AnimationCurve::EaseInOut(float t0, float v0, float t1, float v1) {
  if (t0 == t1) return Constant(t0, t1, v1);
  return AnimationCurve({{t0, v0, 0.0f, 0.0f}, {t1, v1, 0.0f, 0.0f}});
}

void AnimationCurve::SetKeys(std::vector<Keyframe> keys) {
  keys_ = Normalised(std::move(keys));
}

int AnimationCurve::FindKey(float time) const {
  for (std::size_t i = 0; i < keys_.size(); ++i)
    if (keys_[i].time == time) return static_cast<int>(i);
  return -1;
}

int AnimationCurve::AddKey(const Keyframe& key) {
  if (std::isnan(key.time) || FindKey(key.time) >= 0) return -1;
  const auto at = std::upper_bound(keys_.begin(), keys_.end(), key, ByTime);
  const auto index = at - keys_.begin();
  keys_.insert(at, key);
  return static_cast<int>(index);
}

int AnimationCurve::AddKey(float time, float value) {
  return AddKey(Keyframe{time, value, 0.0f, 0.0f});
}

int AnimationCurve::MoveKey(int index, const Keyframe& key) {
  if (index < 0 || index >= static_cast<int>(keys_.size())) return -1;
  if (std::isnan(key.time)) return index;
  const int other = FindKey(key.time);
  if (other >= 0 && other != index) return index;
  // The old key goes first, otherwise AddKey would find its time taken when only the value or
  // tangents change.
  keys_.erase(keys_.begin() + index);
  return AddKey(key);
}

bool AnimationCurve::RemoveKey(int index) {
  if (index < 0 || index >= static_cast<int>(keys_.size())) return false;
  keys_.erase(keys_.begin() + index);
  return true;
}

float AnimationCurve::Duration() const {
  return keys_.empty() ? 0.0f : keys_.back().time - keys_.front().time;
}

float AnimationCurve::Evaluate(float time) const {
  if (keys_.empty()) {
    Debug::LogWarning("AnimationCurve: evaluating a curve without keys gives 0");
    return 0.0f;
  }
  if (std::isnan(time)) {
    Debug::LogWarning("AnimationCurve: evaluating at a NaN time gives 0");
    return 0.0f;
  }
  const float start = keys_.front().time;
  const float end = keys_.back().time;
  const float length = end - start;
  // Times exactly on the last key are not wrapped. With looping keys at 0 and 2, time 2 gives the
  // last key's value, but time 4 maps to 0 and gives the first key's.
  if (time < start) time = Wrap(time, start, length, preWrap_);
  if (time > end) time = Wrap(time, start, length, postWrap_);
  return EvaluateInside(time);
}

float AnimationCurve::EvaluateInside(float time) const {
  // These two checks also guarantee that the search below finds a key with another one before it;
  // a single key is answered here.
  if (time <= keys_.front().time) return keys_.front().value;
  if (time >= keys_.back().time) return keys_.back().value;
  // The segment whose right key is the first key later than `time`.
  const auto right = std::upper_bound(keys_.begin(), keys_.end(), Keyframe{time, 0, 0, 0}, ByTime);
  const Keyframe& k1 = *right;
  const Keyframe& k0 = *(right - 1);
  const float dt = k1.time - k0.time;
  // A tangent that is not finite holds the left key's value up to the next key (a step).
  if (!std::isfinite(k0.outTangent) || !std::isfinite(k1.inTangent)) return k0.value;
  // Position within the segment, from 0 at the left key to 1 at the right one.
  const float t = (time - k0.time) / dt;
  const float t2 = t * t;
  const float t3 = t2 * t;
  const float h00 = 2.0f * t3 - 3.0f * t2 + 1.0f;
  const float h10 = t3 - 2.0f * t2 + t;
  const float h01 = -2.0f * t3 + 3.0f * t2;
  const float h11 = t3 - t2;
  // Tangents are slopes per unit of time, so they are scaled by the segment's length. With flat
  // tangents from value 0 to 1, t = 0.25 leaves only h01 = 0.1875 - 0.03125 = 0.15625.
  return h00 * k0.value + h10 * dt * k0.outTangent + h01 * k1.value + h11 * dt * k1.inTangent;
}

}  // namespace engine
