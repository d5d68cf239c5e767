/*
 * Supplies the tween for each kind of transition. Each CreateTween sets a duration and adds the
 * end values to the tween, and the base class then plays it either way. Relative settings are
 * resolved against the target's values at the moment the tween is built, not at each play. The
 * kinds that look up a rect transform, canvas group, graphic or image return a plain timer when it
 * is absent, so their callbacks still come. Animator kinds use such a timer too and act from the
 * start callback.
 */
#include "ui_framework/transitions/transitions.h"

#include <algorithm>

#include <glm/geometric.hpp>

#include "engine/core/rect_transform.h"
#include "engine/core/scene_node.h"
#include "engine/core/transform.h"

namespace Quarn {

namespace {
// A positive time wins; speed counts only when time is 0 or less. Distance 500 at speed 1000 gives
// 0.5 seconds. The lower bound keeps a zero distance from giving a zero duration, and returning
// early for a speed of 0 or less avoids dividing by zero.
float SpeedDuration(float time, float speed, float distance) {
  if (time > 0.0f || speed <= 0.0f) return time;
  return std::max(distance / speed, 0.001f);
}

// `local` selects the space for both reading the start and writing the end, which must match. From
// (10, 0, 0), an offset of (0, 5, 0) ends at (10, 5, 0) when relative and at (0, 5, 0) otherwise.
void AddPosition(engine::Tween& tween, engine::Transform& t, glm::vec3 offset, bool local,
                 bool relative) {
  const glm::vec3 start = local ? t.LocalPosition() : t.Position();
  const glm::vec3 end = relative ? start + offset : offset;
  if (local)
    tween.LocalPosition(t, end);
  else
    tween.Position(t, end);
}

void AddRotation(engine::Tween& tween, engine::Transform& t, glm::quat rotation, bool local,
                 bool relative) {
  const glm::quat start = local ? t.LocalRotation() : t.Rotation();
  // The order of the product matters: start * rotation turns about the object's own axes as they
  // stand at the start.
  tween.Rotation(t, relative ? start * rotation : rotation, local);
}

// A relative scale is added, not multiplied: from (1, 1, 1), a setting of (-1, -1, -1) shrinks to
// nothing, and (0.5, 0.5, 0.5) grows to 1.5.
void AddScale(engine::Tween& tween, engine::Transform& t, glm::vec3 scale, bool relative) {
  tween.LocalScale(t, relative ? t.LocalScale() + scale : scale);
}
}  // namespace

float PositionTransition::Duration() const {
  // For a relative move the length of `position` is the distance travelled: (300, 400, 0) gives
  // 500.
  return SpeedDuration(time, speed, glm::length(position));
}

std::shared_ptr<engine::Tween> PositionTransition::CreateTween() {
  auto tween = engine::Tween::Create(Duration(), Node());
  AddPosition(*tween, *cachedTransform(), position, islocal, isRelativ);
  return tween;
}

std::shared_ptr<engine::Tween> RotationTransition::CreateTween() {
  // Uses `time` alone; the inherited speed plays no part for rotation or scale.
  auto tween = engine::Tween::Create(time, Node());
  AddRotation(*tween, *cachedTransform(), rotation, islocal, isRelativ);
  return tween;
}

std::shared_ptr<engine::Tween> ScaleTransition::CreateTween() {
  auto tween = engine::Tween::Create(time, Node());
  AddScale(*tween, *cachedTransform(), scale, isRelativ);
  return tween;
}

// The three changes share one tween, and so one duration, easing and delay. islocal concerns
// position and rotation only, as scale is always local.
std::shared_ptr<engine::Tween> TransformTransition::CreateTween() {
  auto tween = engine::Tween::Create(time, Node());
  engine::Transform& t = *cachedTransform();
  AddPosition(*tween, t, position, islocal, isRelativ);
  AddRotation(*tween, t, rotation, islocal, isRelativ);
  AddScale(*tween, t, scale, isRelativ);
  return tween;
}

float AnchoredPositionTransition::Duration() const {
  return SpeedDuration(time, speed, glm::length(position));
}

std::shared_ptr<engine::Tween> AnchoredPositionTransition::CreateTween() {
  auto tween = engine::Tween::Create(Duration(), Node());
  engine::RectTransform* rt = cachedRectTransform();
  if (!rt) return tween;  // nothing to move: a plain timer
  const glm::vec2 start = rt->AnchoredPosition();
  // The tween calls the getter and setter long after this method has returned, so they hold a Ref
  // and test it each time instead of keeping the raw pointer.
  engine::Ref<engine::RectTransform> ref(rt);
  tween->Value([ref] { return ref ? ref->AnchoredPosition() : glm::vec2(0.0f); },
               [ref](glm::vec2 v) {
                 if (ref) ref->SetAnchoredPosition(v);
               },
               isRelativ ? start + position : position);
  return tween;
}

std::shared_ptr<engine::Tween> CanvasGroupAlphaTransition::CreateTween() {
  auto tween = engine::Tween::Create(time, Node());
  // An assigned group wins over one on the node itself, so a transition can fade a group
  // elsewhere.
  engine::CanvasGroup* group =
      canvasGroup ? canvasGroup.Get() : Node()->GetComponent<engine::CanvasGroup>();
  if (group) tween->Alpha(*group, alpha);
  return tween;
}

std::shared_ptr<engine::Tween> GraphicColorTransition::CreateTween() {
  auto tween = engine::Tween::Create(time, Node());
  engine::Graphic* g = graphic ? graphic.Get() : Node()->GetComponent<engine::Graphic>();
  if (!g) return tween;
  const engine::Color own = g->GetColor();
  // With onlyAlpha the end colour repeats the graphic's present red, green and blue, so only the
  // opacity moves: (1, 0.5, 0, 1) with alpha 0 ends at (1, 0.5, 0, 0). Those channels are read
  // once, when the tween is built.
  tween->Color(*g, onlyAlpha ? engine::Color(own.r, own.g, own.b, alpha) : color);
  return tween;
}

// fillAmount is the absolute end value; the Ref guards the image as in AnchoredPositionTransition.
std::shared_ptr<engine::Tween> ImageFillAmountTransition::CreateTween() {
  auto tween = engine::Tween::Create(time, Node());
  engine::Image* img = image ? image.Get() : Node()->GetComponent<engine::Image>();
  if (!img) return tween;
  engine::Ref<engine::Image> ref(img);
  tween->Value([ref] { return ref ? ref->FillAmount() : 0.0f; },
               [ref](float v) {
                 if (ref) ref->SetFillAmount(v);
               },
               fillAmount);
  return tween;
}

void AbstractAnimatorTransition::OnCachedAwake() {
  // The base call is needed for the collider lookup that TweenIn and TweenOut rely on.
  AbstractTransition::OnCachedAwake();
  if (!target) target = Node()->GetComponent<engine::Animator>();
  parameterHash = engine::Animator::StringToHash(parameterName);
}

// Animates nothing itself: `time` only sets how long after the start onComplete runs, and should
// therefore suit the length of the animation.
std::shared_ptr<engine::Tween> AbstractAnimatorTransition::CreateTween() {
  return engine::Tween::Create(time, Node());
}

// Play wraps the start callback in both directions, so the action runs on showing and on hiding,
// after the delay and before the caller's onStart.
AbstractTransition::Callback AbstractAnimatorTransition::WrapStart(Callback onStart) {
  return [this, onStart = std::move(onStart)](AbstractTransition* t) {
    PerformAction();
    if (onStart) onStart(t);
  };
}

void TriggerAnimatorTransition::PerformAction() {
  if (engine::Animator* a = target.Get()) a->SetTrigger(parameterHash);
}

void AbstractTransformTransition::Reflect(engine::ClassBuilder<AbstractTransformTransition>& b) {
  b.Field<&AbstractTransformTransition::islocal>("islocal")
      .Field<&AbstractTransformTransition::isRelativ>("isRelativ")
      .Field<&AbstractTransformTransition::speed>("speed");
}
void PositionTransition::Reflect(engine::ClassBuilder<PositionTransition>& b) {
  b.Field<&PositionTransition::position>("position");
}
void RotationTransition::Reflect(engine::ClassBuilder<RotationTransition>& b) {
  b.Field<&RotationTransition::rotation>("rotation");
}
void ScaleTransition::Reflect(engine::ClassBuilder<ScaleTransition>& b) {
  b.Field<&ScaleTransition::scale>("scale");
}
void TransformTransition::Reflect(engine::ClassBuilder<TransformTransition>& b) {
  b.Field<&TransformTransition::position>("position")
      .Field<&TransformTransition::rotation>("rotation")
      .Field<&TransformTransition::scale>("scale");
}
void AbstractRectTransformTransition::Reflect(
    engine::ClassBuilder<AbstractRectTransformTransition>& b) {
  b.Field<&AbstractRectTransformTransition::isRelativ>("isRelativ")
      .Field<&AbstractRectTransformTransition::speed>("speed");
}
void AnchoredPositionTransition::Reflect(engine::ClassBuilder<AnchoredPositionTransition>& b) {
  b.Field<&AnchoredPositionTransition::position>("position");
}
void CanvasGroupAlphaTransition::Reflect(engine::ClassBuilder<CanvasGroupAlphaTransition>& b) {
  b.Field<&CanvasGroupAlphaTransition::alpha>("alpha")
      .Field<&CanvasGroupAlphaTransition::canvasGroup>("canvasGroup");
}
void GraphicColorTransition::Reflect(engine::ClassBuilder<GraphicColorTransition>& b) {
  b.Field<&GraphicColorTransition::onlyAlpha>("onlyAlpha")
      .Field<&GraphicColorTransition::color>("color")
      .Field<&GraphicColorTransition::alpha>("alpha")
      .Field<&GraphicColorTransition::graphic>("graphic");
}
void ImageFillAmountTransition::Reflect(engine::ClassBuilder<ImageFillAmountTransition>& b) {
  b.Field<&ImageFillAmountTransition::fillAmount>("fillAmount")
      .Field<&ImageFillAmountTransition::image>("image");
}
// parameterHash is registered as a field, but OnCachedAwake computes it again from parameterName,
// so the name decides.
void AbstractAnimatorTransition::Reflect(engine::ClassBuilder<AbstractAnimatorTransition>& b) {
  b.Field<&AbstractAnimatorTransition::target>("target")
      .Field<&AbstractAnimatorTransition::parameterName>("parameterName")
      .Field<&AbstractAnimatorTransition::parameterHash>("parameterHash");
}
// Adds no fields of its own; the target and parameter come from AbstractAnimatorTransition.
void TriggerAnimatorTransition::Reflect(engine::ClassBuilder<TriggerAnimatorTransition>&) {}

}  // namespace Quarn

ORLIN_CLASS(Quarn::AbstractTransformTransition, "Quarn.AbstractTransformTransition")
ORLIN_CLASS(Quarn::PositionTransition, "Quarn.PositionTransition")
ORLIN_CLASS(Quarn::RotationTransition, "Quarn.RotationTransition")
ORLIN_CLASS(Quarn::ScaleTransition, "Quarn.ScaleTransition")
ORLIN_CLASS(Quarn::TransformTransition, "Quarn.TransformTransition")
ORLIN_CLASS(Quarn::AbstractRectTransformTransition, "Quarn.AbstractRectTransformTransition")
ORLIN_CLASS(Quarn::AnchoredPositionTransition, "Quarn.AnchoredPositionTransition")
ORLIN_CLASS(Quarn::CanvasGroupAlphaTransition, "Quarn.CanvasGroupAlphaTransition")
ORLIN_CLASS(Quarn::GraphicColorTransition, "Quarn.GraphicColorTransition")
ORLIN_CLASS(Quarn::ImageFillAmountTransition, "Quarn.ImageFillAmountTransition")
ORLIN_CLASS(Quarn::AbstractAnimatorTransition, "Quarn.AbstractAnimatorTransition")
ORLIN_CLASS(Quarn::TriggerAnimatorTransition, "Quarn.TriggerAnimatorTransition")
