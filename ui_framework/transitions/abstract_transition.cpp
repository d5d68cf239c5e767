/*
 * Drives one reusable tween per transition in both directions. TweenIn and TweenOut block the
 * collider, pass through their Internal methods to Play, which sets easing, delay, callbacks and
 * direction on the tween from CurrentTween, and free the collider at the end. DoReset and GoTo
 * place the same tween without playing it. The list functions start several transitions and join
 * their completions into one, and the container functions forward to them.
 */
#include "ui_framework/transitions/abstract_transition.h"

#include "engine/core/scene_node.h"
#include "engine/tween/tween_manager.h"
#include "foundation/ui/animation_curve_extension.h"
#include "ui_framework/core/ui_audio.h"

namespace Quarn {

// Built on first use, so the settings CreateTween reads are fixed from then on; easing and delay
// are set again by each play. When CreateTween returns nothing, a plain timer of `time` seconds
// takes its place, so callers always get a tween. It is paused before it is handed to the manager,
// so that building it does not start it.
engine::Tween& AbstractTransition::CurrentTween() {
  if (!tween_) {
    tween_ = CreateTween();
    if (!tween_) tween_ = engine::Tween::Create(time, Node());
    tween_->SetDelay(delay < 0.0f ? 0.0 : delay).SetUpdateMode(updateMode).SetAutoRemove(false);
    tween_->Pause();
    engine::TweenManager::Instance().Add(tween_);
  }
  return *tween_;
}

void AbstractTransition::SetCollider(bool enabled) {
  if (!disableColliderDuringTween) return;
  if (engine::Collider* c = cachedCollider_.Get()) c->SetEnabled(enabled);
}

// The collider is enabled before the caller's onComplete runs, so that callback already finds the
// node clickable. An interrupted play does not get here; the play that replaced it enables the
// collider at its own end.
void AbstractTransition::TweenIn(float d, Callback onStart, Callback onComplete) {
  SetCollider(false);
  TweenInInternal(d, std::move(onStart), [this, onComplete = std::move(onComplete)](auto* t) {
    SetCollider(true);
    if (onComplete) onComplete(t);
  });
}

void AbstractTransition::TweenOut(float d, Callback onStart, Callback onComplete) {
  SetCollider(false);
  TweenOutInternal(d, std::move(onStart), [this, onComplete = std::move(onComplete)](auto* t) {
    SetCollider(true);
    if (onComplete) onComplete(t);
  });
}

void AbstractTransition::TweenInInternal(float d, Callback onStart, Callback onComplete) {
  // Showing runs the timeline backwards, so the easing is mirrored to look as named.
  Play(invert, engine::InverseEase(easeIn), easeInAnimationCurve, d, std::move(onStart),
       std::move(onComplete));
}

void AbstractTransition::TweenOutInternal(float d, Callback onStart, Callback onComplete) {
  Play(!invert, easeOut, easeOutAnimationCurve, d, std::move(onStart), std::move(onComplete));
}

void AbstractTransition::Play(bool forwards, engine::EaseType ease,
                              const engine::AnimationCurve& curve, float d, Callback onStart,
                              Callback onComplete) {
  engine::Tween& tween = CurrentTween();
  if (ease == engine::EaseType::AnimationCurve)
    tween.SetEaseCurve(curve);
  else
    tween.SetEase(ease);
  // A negative d leaves the stored delay in force and applies it to the tween again.
  SetDelay(d);
  // A new play replaces both callbacks, so an interrupted play never reports its end.
  Callback start = WrapStart(std::move(onStart));
  // A callback may start the next play, which replaces the running closure: each works on a
  // copy of what it captured.
  tween.OnStart([this, start = std::move(start)](engine::Tween&) {
    AbstractTransition* self = this;
    const Callback run = start;
    UiAudio::Play(audioObject);
    if (run) run(self);
  });
  tween.OnComplete([this, onComplete = std::move(onComplete)](engine::Tween&) {
    AbstractTransition* self = this;
    const Callback run = onComplete;
    if (run) run(self);
  });
  tween.SetReversed(!forwards);
  // Comes last because a transition may end inside this call, and callbacks and direction must be
  // in place by then.
  tween.Play();
}

// 0 is the start of the timeline and 1 its end, whatever the play direction: with a total duration
// of 2, 0.25 seeks to 0.5. Without `invert`, 0 is the shown end.
void AbstractTransition::GoTo(float normalizedTime) {
  engine::Tween& tween = CurrentTween();
  tween.Seek(normalizedTime * tween.TotalDuration());
}

// With a delay of 0.5, SetDelay(-1) keeps 0.5 while SetDelay(0) replaces it by 0. Builds the tween
// if there is none yet.
void AbstractTransition::SetDelay(float value) {
  if (value >= 0.0f) delay = value;
  GlideTweenExtension::SetDelay(CurrentTween(), delay);
}

void AbstractTransition::DoReset() {
  engine::Tween& tween = CurrentTween();
  tween.Pause();
  // In or InOut without `invert` seeks to the end, which is hidden; with `invert` the hidden end
  // is at 0. A transition of type Out without `invert` goes to 0, the shown end, ready to hide.
  const bool atEnd = ShouldTweenIn() != invert;
  tween.Seek(atEnd ? tween.TotalDuration() : 0.0);
}

void AbstractTransition::OnCachedAwake() {
  cachedCollider_ = Node()->GetComponent<engine::Collider>();
}

void AbstractTransition::OnCachedEnable() {
  if (ShouldTweenIn()) DoReset();
}

void AbstractTransition::OnDisable() {
  // Skipped at shutdown, as DoReset could build a new tween through CurrentTween while the scene
  // is being taken down.
  if (ShouldTweenOut() && !IsApplicationShuttingDown()) DoReset();
}

void AbstractTransition::OnDestroy() {
  // The tween's callbacks hold `this`, so it must not run on after the component. tween_ is used
  // directly, since CurrentTween would build one just to kill it.
  if (tween_) tween_->Kill();
}

void AbstractTransition::Reflect(engine::ClassBuilder<AbstractTransition>& b) {
  b.Field<&AbstractTransition::audioObject>("audioObject")
      .Field<&AbstractTransition::delay>("delay")
      .Field<&AbstractTransition::time>("time")
      .Field<&AbstractTransition::easeIn>("easeIn")
      .Field<&AbstractTransition::easeOut>("easeOut")
      .Field<&AbstractTransition::easeInAnimationCurve>("easeInAnimationCurve")
      .Field<&AbstractTransition::easeOutAnimationCurve>("easeOutAnimationCurve")
      .Field<&AbstractTransition::disableColliderDuringTween>("disableColliderDuringTween")
      .Field<&AbstractTransition::type>("type")
      .Field<&AbstractTransition::updateMode>("updateMode")
      .Field<&AbstractTransition::invert>("invert");
}

namespace {
// The counter and the completion are shared by the callbacks, which outlive this call. With three
// transitions started, the counter goes 3, 2, 1, 0 and the third end runs onComplete. One that is
// interrupted by another play reports no end, and then the set does not complete either.
void PlayList(const TransitionList& list, float delay, std::function<void()> onComplete, bool in) {
  auto remaining = std::make_shared<int>(0);
  auto done = std::make_shared<std::function<void()>>(std::move(onComplete));
  const AbstractTransition::Callback shared = [remaining, done](AbstractTransition*) {
    if (*remaining <= 0) return;
    if (--*remaining == 0 && *done) (*done)();
  };
  // Counted before any is started, so a transition that ends inside its play cannot finish
  // the set early.
  std::vector<AbstractTransition*> started;
  for (const auto& ref : list) {
    AbstractTransition* t = ref.Get();
    if (!t || !t->Enabled() || !(in ? t->ShouldTweenIn() : t->ShouldTweenOut())) continue;
    started.push_back(t);
  }
  *remaining = static_cast<int>(started.size());
  if (started.empty()) {
    if (*done) (*done)();
    return;
  }
  for (AbstractTransition* t : started) {
    if (in)
      t->TweenIn(delay, nullptr, shared);
    else
      t->TweenOut(delay, nullptr, shared);
  }
}
}  // namespace

void AbstractTransitionExtension::TweenIn(const TransitionList& list, float delay,
                                          std::function<void()> onComplete) {
  PlayList(list, delay, std::move(onComplete), true);
}

void AbstractTransitionExtension::TweenOut(const TransitionList& list, float delay,
                                           std::function<void()> onComplete) {
  PlayList(list, delay, std::move(onComplete), false);
}

void AbstractTransitionExtension::GoTo(const TransitionList& list, float normalizedTime) {
  for (const auto& ref : list)
    if (AbstractTransition* t = ref.Get()) t->GoTo(normalizedTime);
}

void AbstractTransitionExtension::SetDelay(const TransitionList& list, float delay) {
  for (const auto& ref : list)
    if (AbstractTransition* t = ref.Get()) t->SetDelay(delay);
}

// A delay of -1 is negative, so each transition keeps its own.
void ITransitionContainerExtension::TweenIn(ITransitionContainer& c,
                                            std::function<void()> onComplete) {
  AbstractTransitionExtension::TweenIn(c.Transitions(), -1.0f, std::move(onComplete));
}
void ITransitionContainerExtension::TweenIn(ITransitionContainer& c, float delay,
                                            std::function<void()> onComplete) {
  AbstractTransitionExtension::TweenIn(c.Transitions(), delay, std::move(onComplete));
}
void ITransitionContainerExtension::TweenOut(ITransitionContainer& c,
                                             std::function<void()> onComplete) {
  AbstractTransitionExtension::TweenOut(c.Transitions(), -1.0f, std::move(onComplete));
}
void ITransitionContainerExtension::TweenOut(ITransitionContainer& c, float delay,
                                             std::function<void()> onComplete) {
  AbstractTransitionExtension::TweenOut(c.Transitions(), delay, std::move(onComplete));
}
void ITransitionContainerExtension::GoTo(ITransitionContainer& c, float normalizedTime) {
  AbstractTransitionExtension::GoTo(c.Transitions(), normalizedTime);
}
void ITransitionContainerExtension::SetDelay(ITransitionContainer& c, float delay) {
  AbstractTransitionExtension::SetDelay(c.Transitions(), delay);
}

}  // namespace Quarn

ORLIN_DEFINE_TYPE(Quarn::AbstractTransition, Quarn::CachedSceneBehaviour,
                  "Quarn.AbstractTransition")
