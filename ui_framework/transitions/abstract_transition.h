// A transition shows and hides its scene node by playing one tween: backwards to show,
// forwards to hide. The node's values in the scene are the shown end; the kind's settings give
// the hidden end (with `invert` the ends change places). Menus and dialogs are containers that
// play all their transitions in one direction with one completion for the whole set.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/anim/animation_curve_type.h"
#include "engine/core/object.h"
#include "engine/physics/rigid_body.h"
#include "engine/tween/easing.h"
#include "engine/tween/tween.h"
#include "foundation/core/cached_scene_behaviour.h"
#include "foundation/core/i_reset.h"

ORLIN_ENUM(engine::EaseType, "Quarn.Tweening.EaseType")
ORLIN_ENUM(engine::TweenUpdateMode, "Quarn.Tweening.TweenUpdateMode")
ORLIN_ENUM(engine::LoopType, "Quarn.Tweening.LoopType")

namespace Quarn {

// Which directions a transition takes part in (flags).
enum class TransitionType : int { None = 0, In = 1, Out = 2, InOut = 3 };

class AbstractTransition : public CachedSceneBehaviour, public IReset {
 public:
  using Callback = std::function<void(AbstractTransition*)>;

  // Plays towards the shown end. `onStart` runs when the tween starts after its delay,
  // `onComplete` when it ends; a negative delay keeps the transition's own.
  void TweenIn(float delay, Callback onStart, Callback onComplete);
  // Plays towards the hidden end.
  void TweenOut(float delay, Callback onStart, Callback onComplete);
  // Jumps to normalizedTime x duration at once (no delay, no callbacks).
  void GoTo(float normalizedTime);
  // 0 or more: becomes the transition's delay for this and later plays; negative: the
  // transition's own delay is used.
  void SetDelay(float value);
  // Pauses at the end the transition starts from: the hidden end for one that shows its node.
  void DoReset() override;

  bool ShouldTweenIn() const { return (static_cast<int>(type) & 1) != 0; }
  bool ShouldTweenOut() const { return (static_cast<int>(type) & 2) != 0; }

  // The one tween of the transition, built, paused and kept on first use.
  engine::Tween& CurrentTween();

  std::string audioObject;  // sound event played at each start
  float delay = 0.0f;
  float time = 1.0f;
  engine::EaseType easeIn = engine::EaseType::Linear;
  engine::EaseType easeOut = engine::EaseType::Linear;
  // Easing curves of the AnimationCurve ease (x: progress, y: eased); a curve without keys
  // eases linearly.
  engine::AnimationCurve easeInAnimationCurve;
  engine::AnimationCurve easeOutAnimationCurve;
  bool disableColliderDuringTween = true;
  TransitionType type = TransitionType::InOut;
  engine::TweenUpdateMode updateMode = engine::TweenUpdateMode::TimeScaleIndependentUpdate;
  bool invert = false;

  ORLIN_REFLECT(AbstractTransition);

 protected:
  AbstractTransition() = default;

  // Builds the tween with the kind's properties (duration, target, end values).
  virtual std::shared_ptr<engine::Tween> CreateTween() = 0;
  virtual void TweenInInternal(float delay, Callback onStart, Callback onComplete);
  virtual void TweenOutInternal(float delay, Callback onStart, Callback onComplete);
  // Wraps the start callback of both directions (animator transitions act there).
  virtual Callback WrapStart(Callback onStart) { return onStart; }

  void OnCachedAwake() override;
  void OnCachedEnable() override;
  void OnDisable() override;
  void OnDestroy() override;

 private:
  void Play(bool forwards, engine::EaseType ease, const engine::AnimationCurve& curve, float delay,
            Callback onStart, Callback onComplete);
  void SetCollider(bool enabled);

  std::shared_ptr<engine::Tween> tween_;
  engine::Ref<engine::Collider> cachedCollider_;
};

// The same operations over a list of transitions.
using TransitionList = std::vector<engine::Ref<AbstractTransition>>;

class AbstractTransitionExtension {
 public:
  // Plays every enabled transition that shows (hides) its node; `onComplete` runs once after
  // the last one ended, or at once when none was started.
  static void TweenIn(const TransitionList& list, float delay, std::function<void()> onComplete);
  static void TweenOut(const TransitionList& list, float delay, std::function<void()> onComplete);
  // Every transition of the list, enabled or not, whatever its direction.
  static void GoTo(const TransitionList& list, float normalizedTime);
  static void SetDelay(const TransitionList& list, float delay);
};

// A set of transitions that show and hide one thing (menus and dialogs).
class ITransitionContainer {
 public:
  virtual ~ITransitionContainer() = default;
  virtual const TransitionList& Transitions() = 0;
};

class ITransitionContainerExtension {
 public:
  static void TweenIn(ITransitionContainer& c, std::function<void()> onComplete);
  static void TweenIn(ITransitionContainer& c, float delay, std::function<void()> onComplete);
  static void TweenOut(ITransitionContainer& c, std::function<void()> onComplete);
  static void TweenOut(ITransitionContainer& c, float delay, std::function<void()> onComplete);
  static void GoTo(ITransitionContainer& c, float normalizedTime);
  static void SetDelay(ITransitionContainer& c, float delay);
};

}  // namespace Quarn

ORLIN_ENUM(Quarn::TransitionType, "Quarn.TransitionType")
ORLIN_DECLARE_TYPE(Quarn::AbstractTransition)
