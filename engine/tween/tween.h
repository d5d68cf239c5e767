// A tween: eases properties of a target from start to end values over a duration, after a
// delay, in one of the frame's update loops; it can loop (restart or yoyo), be paused, reversed,
// moved to a time, restarted, completed or killed. A tween whose target is destroyed ends
// quietly (no callbacks). A running tween allocates nothing per frame.
//
// Timeline: the delay, then `1 + loops` passes of `duration` each (loops -1: forever). Yoyo
// passes alternate direction, so an odd number of repeats ends back at the start values.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include <glm/gtc/quaternion.hpp>
#include <glm/vec2.hpp>
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

#include "engine/anim/animation_curve.h"
#include "engine/core/object.h"
#include "engine/tween/easing.h"

namespace engine {

class Transform;
class Graphic;
class CanvasGroup;

enum class TweenUpdateMode : int {
  Update = 0,                      // every frame, game time
  LateUpdate = 1,                  // after every frame, game time
  FixedUpdate = 2,                 // every fixed step
  TimeScaleIndependentUpdate = 3,  // every frame, real (unscaled) time
};

enum class LoopType : int { Restart = 0, Yoyo = 1 };

// One animated property: reads its start value when the tween starts and writes the value for
// an eased progress (0 = start, 1 = end; easings may overshoot).
class TweenProperty {
 public:
  virtual ~TweenProperty();
  virtual void Capture() = 0;
  virtual void Apply(float progress) = 0;
  // False once what the property writes to is destroyed (the tween then ends quietly).
  virtual bool Alive() const { return true; }
};

class Tween : public std::enable_shared_from_this<Tween> {
 public:
  using Callback = std::function<void(Tween&)>;

  // A tween over `duration` seconds; `target` (may be null) ends the tween quietly once
  // destroyed. Not yet playing: call Play (or use TweenManager's helpers that do).
  static std::shared_ptr<Tween> Create(double duration, Object* target = nullptr);

  // Adds a property; returns *this for chaining.
  Tween& Add(std::unique_ptr<TweenProperty> property);
  // Built-in properties of a transform (to absolute end values).
  Tween& Position(Transform& transform, glm::vec3 end);
  Tween& LocalPosition(Transform& transform, glm::vec3 end);
  Tween& Rotation(Transform& transform, glm::quat end, bool local = true);
  Tween& LocalScale(Transform& transform, glm::vec3 end);
  // A UI graphic's colour and a canvas group's alpha.
  Tween& Color(Graphic& graphic, glm::vec4 end);
  Tween& Alpha(CanvasGroup& group, float end);
  // A value through a getter (read at start; empty: `start` below) and a setter.
  Tween& Value(std::function<float()> get, std::function<void(float)> set, float end);
  Tween& Value(std::function<glm::vec2()> get, std::function<void(glm::vec2)> set, glm::vec2 end);
  Tween& Value(std::function<glm::vec3()> get, std::function<void(glm::vec3)> set, glm::vec3 end);
  Tween& Value(std::function<glm::vec4()> get, std::function<void(glm::vec4)> set, glm::vec4 end);
  // A value from a fixed start to an end through a setter.
  Tween& FromTo(float start, float end, std::function<void(float)> set);

  // A duration of 0 or less (or NaN, with a warning) completes at once with the end values.
  Tween& SetDuration(double seconds);
  double Duration() const { return duration_; }
  // May be changed at any time; takes effect from the next update (a delay already waited out
  // by a running pass is not waited again). Negative or NaN: warning, ignored.
  Tween& SetDelay(double seconds);
  double Delay() const { return delay_; }
  Tween& SetEase(EaseType ease);
  EaseType Ease() const { return ease_; }
  // Sets the easing to EaseType::AnimationCurve with this curve (x: progress, y: eased).
  Tween& SetEaseCurve(AnimationCurve curve);
  Tween& SetUpdateMode(TweenUpdateMode mode);
  TweenUpdateMode UpdateMode() const { return mode_; }
  // `repeats` passes after the first (-1: forever).
  Tween& SetLoops(int repeats, LoopType type = LoopType::Restart);
  int Loops() const { return loops_; }
  // Whether the manager drops the tween once it completes (true by default; a tween kept for
  // reuse sets false).
  Tween& SetAutoRemove(bool autoRemove);
  bool AutoRemove() const { return autoRemove_; }

  // Start: once the delay is over, at the first pass of a play. Update: after every update that
  // changed the values. Step: at the end of every pass. Complete: at the end of the timeline.
  Tween& OnStart(Callback callback);
  Tween& OnUpdate(Callback callback);
  Tween& OnStep(Callback callback);
  Tween& OnComplete(Callback callback);

  // Plays from the current position (registers the tween with the manager when not yet).
  void Play();
  void Pause();
  void Resume() { Play(); }
  // Flips the direction: a backwards tween runs towards the timeline's start and completes there.
  void Reverse();
  void SetReversed(bool reversed);
  bool IsReversed() const { return reversed_; }
  // Jumps to `seconds` on the timeline (clamped; no delay, no callbacks) and applies the values.
  void Seek(double seconds);
  // Back to the timeline's start (the end when reversed), waits the delay again, and plays.
  void Restart();
  // Jumps to the timeline's end (its start when reversed), applies, and completes with callbacks.
  // A tween looping forever jumps to the end of its current pass.
  void Complete();
  // Stops for good, without callbacks; the manager drops it.
  void Kill();

  bool IsPlaying() const { return playing_ && !killed_ && !completed_; }
  bool IsPaused() const { return !playing_; }
  bool IsCompleted() const { return completed_; }
  bool IsKilled() const { return killed_; }
  // Position on the timeline, seconds (without the delay).
  double Elapsed() const { return elapsed_; }
  // Duration times the passes; infinite for a tween that loops forever.
  double TotalDuration() const;
  // The pass the position is in (0-based).
  int CompletedLoops() const;

  // Advances by `delta` seconds. The manager calls it; exposed for tests and benchmarks.
  void Advance(double delta);

 private:
  Tween(double duration, Object* target);

  bool TargetLost() const;
  void EnsureStarted();
  void ApplyAt(double position);
  void ApplyPass(int pass, float t);
  void Finish();
  double EndPosition() const;
  // `position` clamped to the timeline, and kept within two passes when looping forever.
  double OnTimeline(double position) const;

  std::vector<std::unique_ptr<TweenProperty>> properties_;
  Ref<Object> target_;
  bool hasTarget_ = false;
  double duration_ = 0.0;
  double delay_ = 0.0;
  double delayWaited_ = 0.0;
  double elapsed_ = 0.0;
  EaseType ease_ = EaseType::Linear;
  std::optional<AnimationCurve> curve_;
  TweenUpdateMode mode_ = TweenUpdateMode::Update;
  int loops_ = 0;
  LoopType loopType_ = LoopType::Restart;
  bool autoRemove_ = true;
  bool playing_ = false;
  bool started_ = false;      // start values captured
  bool startRaised_ = false;  // start callback raised for this play
  bool reversed_ = false;
  bool completed_ = false;
  bool killed_ = false;
  bool registered_ = false;
  Callback onStart_, onUpdate_, onStep_, onComplete_;

  friend class TweenManager;
};

}  // namespace engine
