/*
 * Animates values over time: a tween owns a list of properties, and each advance turns elapsed
 * time into a pass, a progress within it and an eased fraction that every property applies.
 * Properties capture their start values once, when the tween first runs, seeks or completes, and
 * interpolate from there to their end. The manager, which Play registers with, is told whenever a
 * tween finishes or is killed. Position is kept in `elapsed_`, from 0 to the total duration, and
 * reversing changes only the direction of travel. A tween whose target or animated component is
 * gone kills itself without raising its completion.
 */
#include "engine/tween/tween.h"

#include <cmath>
#include <limits>
#include <string>

#include "engine/core/log.h"
#include "engine/core/transform.h"
#include "engine/tween/tween_manager.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/graphic.h"

namespace engine {
namespace {

bool IsNan(float v) {
  return std::isnan(v);
}
template <int N>
bool IsNan(const glm::vec<N, float>& v) {
  for (int i = 0; i < N; ++i)
    if (std::isnan(v[i])) return true;
  return false;
}
bool IsNan(const glm::quat& q) {
  return std::isnan(q.x) || std::isnan(q.y) || std::isnan(q.z) || std::isnan(q.w);
}

// A NaN end value would spread into the target; the property holds its start value instead.
template <class T>
T CheckedEnd(const T& start, const T& end) {
  if (!IsNan(end)) return end;
  Debug::LogWarning("Tween: a NaN end value is replaced by the start value");
  return start;
}

class RotationProperty final : public TweenProperty {
 public:
  RotationProperty(Transform& t, glm::quat end, bool local)
      : transform_(&t), end_(end), local_(local) {}
  void Capture() override {
    Transform* t = transform_.Get();
    if (!t) return;
    start_ = local_ ? t->LocalRotation() : t->Rotation();
    end_ = CheckedEnd(start_, end_);
  }
  void Apply(float p) override {
    // The null check is needed even though Advance tests for lost targets first: a start callback
    // can destroy the transform before the value is applied.
    Transform* t = transform_.Get();
    if (!t) return;
    // Overshooting easings extrapolate along the same arc.
    const glm::quat q = glm::slerp(start_, end_, p);
    if (local_)
      t->SetLocalRotation(q);
    else
      t->SetRotation(q);
  }
  bool Alive() const override { return static_cast<bool>(transform_); }

 private:
  Ref<Transform> transform_;
  glm::quat start_{1.0f, 0.0f, 0.0f, 0.0f};
  glm::quat end_;
  bool local_;
};

template <class T>
class ValueProperty final : public TweenProperty {
 public:
  // With a getter the start is read at capture; the other constructor leaves `get_` empty and
  // keeps the start it was given.
  ValueProperty(std::function<T()> get, std::function<void(T)> set, T end)
      : get_(std::move(get)), set_(std::move(set)), end_(end) {}
  ValueProperty(T start, T end, std::function<void(T)> set)
      : set_(std::move(set)), start_(start), end_(end) {}
  void Capture() override {
    if (get_) start_ = get_();
    end_ = CheckedEnd(start_, end_);
  }
  void Apply(float p) override {
    // The tween cannot tell when something the setter refers to has gone, so whatever it captures
    // by reference must outlive the tween.
    if (set_) set_(start_ + (end_ - start_) * p);
  }

 private:
  std::function<T()> get_;
  std::function<void(T)> set_;
  T start_{};
  T end_;
};

// A value of a component read and written through its accessors; ends with the component.
template <class C, class T, auto Get, auto Set>
class ComponentProperty final : public TweenProperty {
 public:
  ComponentProperty(C& component, T end) : component_(&component), end_(end) {}
  void Capture() override {
    if (C* c = component_.Get()) {
      start_ = (c->*Get)();
      end_ = CheckedEnd(start_, end_);
    }
  }
  void Apply(float p) override {
    // The fraction may lie outside [0, 1] with back and elastic easings, so the setter can receive
    // values beyond the end or before the start.
    if (C* c = component_.Get()) (c->*Set)(start_ + (end_ - start_) * p);
  }
  bool Alive() const override { return static_cast<bool>(component_); }

 private:
  Ref<C> component_;
  T start_{};
  T end_;
};

}  // namespace

TweenProperty::~TweenProperty() = default;

Tween& Tween::Color(Graphic& graphic, glm::vec4 end) {
  return Add(std::make_unique<
             ComponentProperty<Graphic, glm::vec4, &Graphic::GetColor, &Graphic::SetColor>>(graphic,
                                                                                            end));
}

Tween& Tween::Alpha(CanvasGroup& group, float end) {
  return Add(std::make_unique<
             ComponentProperty<CanvasGroup, float, &CanvasGroup::Alpha, &CanvasGroup::SetAlpha>>(
      group, end));
}

// `hasTarget_` records whether a target was given, because a destroyed target and no target at all
// both read as empty later.
Tween::Tween(double duration, Object* target) : target_(target), hasTarget_(target != nullptr) {
  SetDuration(duration);
}

std::shared_ptr<Tween> Tween::Create(double duration, Object* target) {
  return std::shared_ptr<Tween>(new Tween(duration, target));
}

Tween& Tween::Add(std::unique_ptr<TweenProperty> property) {
  if (property) {
    // A property added after the start has missed the common capture in EnsureStarted, so it takes
    // its start value here.
    if (started_) property->Capture();
    properties_.push_back(std::move(property));
  }
  return *this;
}

Tween& Tween::Position(Transform& transform, glm::vec3 end) {
  return Add(std::make_unique<ComponentProperty<Transform, glm::vec3, &Transform::Position,
                                                &Transform::SetPosition>>(transform, end));
}
Tween& Tween::LocalPosition(Transform& transform, glm::vec3 end) {
  return Add(std::make_unique<ComponentProperty<Transform, glm::vec3, &Transform::LocalPosition,
                                                &Transform::SetLocalPosition>>(transform, end));
}
Tween& Tween::LocalScale(Transform& transform, glm::vec3 end) {
  return Add(std::make_unique<ComponentProperty<Transform, glm::vec3, &Transform::LocalScale,
                                                &Transform::SetLocalScale>>(transform, end));
}
Tween& Tween::Rotation(Transform& transform, glm::quat end, bool local) {
  return Add(std::make_unique<RotationProperty>(transform, end, local));
}
Tween& Tween::Value(std::function<float()> get, std::function<void(float)> set, float end) {
  return Add(std::make_unique<ValueProperty<float>>(std::move(get), std::move(set), end));
}
Tween& Tween::Value(std::function<glm::vec2()> get, std::function<void(glm::vec2)> set,
                    glm::vec2 end) {
  return Add(std::make_unique<ValueProperty<glm::vec2>>(std::move(get), std::move(set), end));
}
Tween& Tween::Value(std::function<glm::vec3()> get, std::function<void(glm::vec3)> set,
                    glm::vec3 end) {
  return Add(std::make_unique<ValueProperty<glm::vec3>>(std::move(get), std::move(set), end));
}
Tween& Tween::Value(std::function<glm::vec4()> get, std::function<void(glm::vec4)> set,
                    glm::vec4 end) {
  return Add(std::make_unique<ValueProperty<glm::vec4>>(std::move(get), std::move(set), end));
}
Tween& Tween::FromTo(float start, float end, std::function<void(float)> set) {
  return Add(std::make_unique<ValueProperty<float>>(start, end, std::move(set)));
}

Tween& Tween::SetDuration(double seconds) {
  if (std::isnan(seconds)) {
    Debug::LogWarning("Tween: a NaN duration is taken as 0");
    seconds = 0.0;
  }
  // Negative durations become 0, so the rest of the code has to handle only zero and positive
  // ones.
  duration_ = seconds > 0.0 ? seconds : 0.0;
  return *this;
}

Tween& Tween::SetDelay(double seconds) {
  if (std::isnan(seconds) || seconds < 0.0) {
    Debug::LogWarning("Tween: a negative or NaN delay is ignored");
    return *this;
  }
  delay_ = seconds;
  return *this;
}

Tween& Tween::SetEase(EaseType ease) {
  ease_ = ease;
  return *this;
}

Tween& Tween::SetEaseCurve(AnimationCurve curve) {
  ease_ = EaseType::AnimationCurve;
  curve_ = std::move(curve);
  return *this;
}

Tween& Tween::SetUpdateMode(TweenUpdateMode mode) {
  mode_ = mode;
  return *this;
}

Tween& Tween::SetLoops(int repeats, LoopType type) {
  // Repeats come on top of the first pass: 0 plays once and 3 plays four times. Anything below -1
  // becomes -1, which loops forever.
  loops_ = repeats < -1 ? -1 : repeats;
  loopType_ = type;
  return *this;
}

Tween& Tween::SetAutoRemove(bool autoRemove) {
  autoRemove_ = autoRemove;
  if (registered_) TweenManager::Instance().NoteDroppable();
  return *this;
}

Tween& Tween::OnStart(Callback callback) {
  onStart_ = std::move(callback);
  return *this;
}
Tween& Tween::OnUpdate(Callback callback) {
  onUpdate_ = std::move(callback);
  return *this;
}
Tween& Tween::OnStep(Callback callback) {
  onStep_ = std::move(callback);
  return *this;
}
Tween& Tween::OnComplete(Callback callback) {
  onComplete_ = std::move(callback);
  return *this;
}

double Tween::TotalDuration() const {
  // An endless tween of zero length has a total of 0, not infinity, so it still ends.
  if (loops_ < 0) return duration_ > 0.0 ? std::numeric_limits<double>::infinity() : 0.0;
  return duration_ * (1.0 + loops_);
}

double Tween::EndPosition() const {
  return reversed_ ? 0.0 : TotalDuration();
}

double Tween::OnTimeline(double position) const {
  // Holds the position between 0 and the total. An endless tween of 10 s passes wraps at 20 s, so
  // 20.01 becomes 0.01; wrapping at a single pass would lose whether a yoyo is on its way out or
  // back.
  const double total = TotalDuration();
  position = position < 0.0 ? 0.0 : (position > total ? total : position);
  // A tween that loops forever keeps its position within two passes (the yoyo's period).
  if (loops_ < 0 && duration_ > 0.0 && position >= 2.0 * duration_)
    position = std::fmod(position, 2.0 * duration_);
  return position;
}

int Tween::CompletedLoops() const {
  if (duration_ <= 0.0) return 0;
  const double pass = std::floor(elapsed_ / duration_);
  const int last = loops_ < 0 ? std::numeric_limits<int>::max() : loops_;
  // The cap keeps the very end inside the last pass. For a single pass of 1 s, an elapsed time of
  // 1 counts as pass 0 at progress 1, not as pass 1 at progress 0.
  return pass >= last ? last : static_cast<int>(pass);
}

bool Tween::TargetLost() const {
  if (hasTarget_ && !target_) return true;
  for (const auto& p : properties_)
    if (!p->Alive()) return true;
  return false;
}

void Tween::EnsureStarted() {
  if (!started_) {
    // Captured only once: Restart and later plays go from the same start values, even when the
    // target has been moved since.
    started_ = true;
    for (auto& p : properties_) p->Capture();
  }
}

void Tween::ApplyAt(double position) {
  // Zero length cannot be divided by, so the tween goes straight to its end, or to its start when
  // reversed.
  if (duration_ <= 0.0) {
    ApplyPass(0, reversed_ ? 0.0f : 1.0f);
    return;
  }
  // The pass is taken from `elapsed_`, not from the argument, so callers store the new position
  // there first.
  const int pass = CompletedLoops();
  ApplyPass(pass, static_cast<float>((position - pass * duration_) / duration_));
}

void Tween::ApplyPass(int pass, float t) {
  // Rounding in the division can push progress slightly outside the pass.
  if (t > 1.0f) t = 1.0f;
  if (t < 0.0f) t = 0.0f;
  // Mirrored before easing, so the way back retraces the values of the way out: progress 0.25 on
  // an odd pass is eased as 0.75.
  if (loopType_ == LoopType::Yoyo && pass % 2 == 1) t = 1.0f - t;
  const float eased = ease_ == EaseType::AnimationCurve
                          ? (curve_ && curve_->Length() > 0 ? curve_->Evaluate(t) : t)
                          : engine::Ease(ease_, t);
  for (auto& p : properties_) p->Apply(eased);
}

void Tween::Finish() {
  // The state is final before the callback runs, so a callback that calls Play or Restart is not
  // overwritten afterwards.
  completed_ = true;
  playing_ = false;
  if (registered_) TweenManager::Instance().NoteDroppable();
  if (onComplete_) onComplete_(*this);
}

void Tween::Advance(double delta) {
  if (!playing_ || killed_ || completed_) return;
  if (TargetLost()) {
    Kill();
    return;
  }
  // Written as a negated comparison so that NaN, for which every comparison is false, becomes 0
  // along with negative deltas.
  if (!(delta >= 0.0)) delta = 0.0;
  if (delayWaited_ < delay_) {
    delayWaited_ += delta;
    if (delayWaited_ < delay_) return;
    // Time left over from the delay goes into the tween: with a delay of 1.0 s, 0.9 s waited and a
    // delta of 0.6 s, the tween advances by 0.5 s.
    delta = delayWaited_ - delay_;
    delayWaited_ = delay_;
  }
  EnsureStarted();
  if (!startRaised_) {
    startRaised_ = true;
    if (onStart_) onStart_(*this);
    // The start callback may have paused or killed the tween; nothing is applied then.
    if (killed_ || !playing_) return;
  }
  if (duration_ <= 0.0) {
    elapsed_ = EndPosition();
    ApplyAt(elapsed_);
    if (onUpdate_) onUpdate_(*this);
    if (onStep_) onStep_(*this);
    Finish();
    return;
  }
  // Read before `elapsed_` changes, so that crossing into another pass shows as a difference
  // below.
  const int passBefore = CompletedLoops();
  const double total = TotalDuration();
  elapsed_ = OnTimeline(elapsed_ + (reversed_ ? -delta : delta));
  ApplyAt(elapsed_);
  if (onUpdate_) onUpdate_(*this);
  const bool ended = reversed_ ? elapsed_ <= 0.0 : elapsed_ >= total;
  // The end needs its own test, because the capped pass number does not change when the last pass
  // finishes.
  if (onStep_ && (ended || CompletedLoops() != passBefore)) onStep_(*this);
  // An update or step callback may have killed the tween, and then no completion is raised.
  if (ended && !killed_) Finish();
}

void Tween::Play() {
  if (killed_) return;
  // Playing a tween that is already running leaves its delay and start flag alone. `elapsed_` is
  // never reset here, so play goes on from the current position, such as one set by Seek.
  if (!playing_ || completed_) {
    // A new play waits its delay and raises its start again.
    delayWaited_ = 0.0;
    startRaised_ = false;
  }
  completed_ = false;
  playing_ = true;
  // Registering takes a shared pointer to this tween, so it must already be owned by one, as
  // Create arranges.
  TweenManager::Instance().Add(shared_from_this());
  // With no duration and no delay, the end value and the callbacks are delivered before Play
  // returns.
  if (duration_ <= 0.0 && delay_ <= 0.0) Advance(0.0);
}

void Tween::Pause() {
  playing_ = false;
}

void Tween::Reverse() {
  SetReversed(!reversed_);
}

void Tween::SetReversed(bool reversed) {
  // `elapsed_` stays put, so a running tween turns round where it is and then completes at
  // position 0.
  reversed_ = reversed;
}

void Tween::Seek(double seconds) {
  if (killed_) return;
  if (std::isnan(seconds)) {
    Debug::LogWarning("Tween: seeking to a NaN time is ignored");
    return;
  }
  if (TargetLost()) {
    Kill();
    return;
  }
  elapsed_ = OnTimeline(seconds);
  EnsureStarted();
  // Applies the value without raising callbacks and without changing whether the tween is playing
  // or completed.
  ApplyAt(elapsed_);
}

void Tween::Restart() {
  if (killed_) return;
  elapsed_ = reversed_ ? TotalDuration() : 0.0;
  // Played in reverse, an endless tween has no end to start from, so it begins two passes in, a
  // full yoyo period, and runs down to 0.
  if (std::isinf(elapsed_)) elapsed_ = 2.0 * duration_;
  // Makes Play treat this as a new play, which waits the delay and raises the start again.
  playing_ = false;
  Play();
}

void Tween::Complete() {
  if (killed_ || completed_) return;
  if (TargetLost()) {
    Kill();
    return;
  }
  EnsureStarted();
  if (loops_ < 0 && !reversed_ && duration_ > 0.0) {
    // The end of the current pass.
    const int pass = CompletedLoops();
    elapsed_ = (pass + 1) * duration_;
    // ApplyAt would see this position as the start of the next pass and, with restarting loops,
    // apply the start value; naming the pass gives its end.
    ApplyPass(pass, 1.0f);
  } else {
    elapsed_ = EndPosition();
    ApplyAt(elapsed_);
  }
  Finish();
}

void Tween::Kill() {
  // Only flags are set and the manager told; the properties keep the values last applied. Play,
  // Seek, Restart and Complete all do nothing afterwards.
  killed_ = true;
  playing_ = false;
  if (registered_) TweenManager::Instance().NoteDroppable();
}

}  // namespace engine
