/*
 * Drives one reusable tween per button that blends a scale or a colour towards a set value and
 * back. OnCachedAwake binds a pair of opposite listener events, or the click alone, according to
 * trigger; the handlers lead to StartTween or StopTween, which set the ease and direction of that
 * same tween. CurrentTween makes it on first use from the property and target a subclass supplies.
 * Pooling and disabling rewind it, and destruction kills it.
 */
#include "ui_framework/tweens/button_tweens.h"

#include "engine/core/scene_node.h"
#include "engine/core/transform.h"
#include "engine/tween/tween_manager.h"
#include "ui_framework/widgets/widget_event_listener.h"

namespace Quarn {

namespace {
// A property whose start value can be read again (the tween's own read happens only once).
template <class C, class V, V (*Read)(const C&), void (*Write)(C&, const V&)>
class RecapturedProperty final : public engine::TweenProperty {
 public:
  RecapturedProperty(C& target, V end) : target_(&target), end_(end) {}
  void Capture() override {
    if (C* c = target_.Get()) start_ = Read(*c);
  }
  // A straight blend by p: with a start of 1 and an end of 0.98, a p of 0.5 writes 0.99. Once the
  // target is gone nothing is written.
  void Apply(float p) override {
    if (C* c = target_.Get()) Write(*c, start_ + (end_ - start_) * p);
  }
  bool Alive() const override { return static_cast<bool>(target_); }

 private:
  engine::Ref<C> target_;
  V start_{};
  V end_;
};

glm::vec3 ReadScale(const engine::Transform& t) {
  return t.LocalScale();
}
void WriteScale(engine::Transform& t, const glm::vec3& v) {
  t.SetLocalScale(v);
}
engine::Color ReadColor(const engine::Graphic& g) {
  return g.GetColor();
}
void WriteColor(engine::Graphic& g, const engine::Color& c) {
  g.SetColor(c);
}
}  // namespace

// The duration, delay, update mode, target and end value are taken only here, when the tween is
// made, so later changes to those fields do not reach it. The eases are set again on each play.
engine::Tween& AbstractButtonTweener::CurrentTween() {
  if (!tween_) {
    tween_ = engine::Tween::Create(time, GetTweenTarget());
    if (auto property = CreateTweenProperty()) {
      // The tween owns the property after the move below, so the raw pointer is taken first and
      // must not outlive tween_.
      tweenProperty = property.get();
      tween_->Add(std::move(property));
    }
    // A negative delay counts as zero. Auto-removal is off because the same tween is played again
    // and again in both directions.
    tween_->SetDelay(delay < 0.0f ? 0.0 : delay).SetUpdateMode(updateMethod).SetAutoRemove(false);
    tween_->Pause();
    engine::TweenManager::Instance().Add(tween_);
  }
  return *tween_;
}

void AbstractButtonTweener::StartTween() {
  engine::Tween& tween = CurrentTween();
  const double elapsed = tween.Elapsed();
  // The rewind puts the old start value back before Capture reads it. With a scale going from 1 to
  // 0.98 and now at 0.99, capturing at once would make 0.99 the start, and the button would no
  // longer return to 1. The old position is then restored so the motion goes on from there.
  tween.Seek(0.0);
  if (tweenProperty) tweenProperty->Capture();
  tween.Seek(elapsed);
  tween.SetEase(easeIn);
  tween.SetReversed(false);
  tween.Play();
}

// Captures nothing: the way back leads to the start value read by the last StartTween.
void AbstractButtonTweener::StopTween() {
  engine::Tween& tween = CurrentTween();
  tween.SetEase(easeOut);
  tween.SetReversed(true);
  tween.Play();
}

void AbstractButtonTweener::ResetToStart() {
  if (!tween_) return;
  tween_->Pause();
  tween_->Seek(0.0);
}

void AbstractButtonTweener::OnReturnedToPool() {
  ResetToStart();
}

void AbstractButtonTweener::OnDisable() {
  if (!IsApplicationShuttingDown()) ResetToStart();
}

void AbstractButtonTweener::OnDestroy() {
  if (tween_) tween_->Kill();
}

void AbstractButtonTween::Play(bool forward) {
  if (forward)
    StartTween();
  else
    StopTween();
}

void AbstractButtonTween::HandlePress(bool pressed) {
  Play(pressed);
}
void AbstractButtonTween::HandleHover(bool hovered) {
  Play(hovered);
}
// Both events of a pair are bound, and the one equal to trigger plays forward. With trigger at
// PointerUp, a press plays the tween back and the release plays it forward.
void AbstractButtonTween::HandlePointerDown(engine::SceneNode*) {
  Play(trigger == engine::EventTriggerType::PointerDown);
}
void AbstractButtonTween::HandlePointerUp(engine::SceneNode*) {
  Play(trigger == engine::EventTriggerType::PointerUp);
}
void AbstractButtonTween::HandlePointerEnter(engine::SceneNode*) {
  Play(trigger == engine::EventTriggerType::PointerEnter);
}
void AbstractButtonTween::HandlePointerExit(engine::SceneNode*) {
  Play(trigger == engine::EventTriggerType::PointerExit);
}
void AbstractButtonTween::HandleClick(engine::SceneNode*) {
  StartTween();
}

void AbstractButtonTween::Unbind() {
  // GetComponent is used because WidgetEventListener::Get would add a listener just to remove
  // handlers from it. All five events are cleared, as trigger may have changed since binding.
  WidgetEventListener* l = Node() ? Node()->GetComponent<WidgetEventListener>() : nullptr;
  if (!l) return;
  l->onPointerClick.Remove(this, &AbstractButtonTween::HandleClick);
  l->onPointerDown.Remove(this, &AbstractButtonTween::HandlePointerDown);
  l->onPointerUp.Remove(this, &AbstractButtonTween::HandlePointerUp);
  l->onPointerEnter.Remove(this, &AbstractButtonTween::HandlePointerEnter);
  l->onPointerExit.Remove(this, &AbstractButtonTween::HandlePointerExit);
}

void AbstractButtonTween::OnCachedAwake() {
  WidgetEventListener* l = WidgetEventListener::Get(Node());
  // Dropping earlier bindings first keeps a repeated awake from binding a handler twice.
  Unbind();
  switch (trigger) {
    case engine::EventTriggerType::PointerEnter:
    case engine::EventTriggerType::PointerExit:
      l->onPointerEnter.Add(this, &AbstractButtonTween::HandlePointerEnter);
      l->onPointerExit.Add(this, &AbstractButtonTween::HandlePointerExit);
      break;
    case engine::EventTriggerType::PointerDown:
    case engine::EventTriggerType::PointerUp:
      l->onPointerUp.Add(this, &AbstractButtonTween::HandlePointerUp);
      l->onPointerDown.Add(this, &AbstractButtonTween::HandlePointerDown);
      break;
    case engine::EventTriggerType::PointerClick:
      l->onPointerClick.Add(this, &AbstractButtonTween::HandleClick);
      break;
    default:
      break;
  }
}

void AbstractButtonTween::OnReturnedToPool() {
  AbstractButtonTweener::OnReturnedToPool();
  Unbind();
}

void AbstractButtonTween::OnDestroy() {
  // Unbinding comes first so no event reaches the tween after Kill, since tween_ still points to
  // it.
  Unbind();
  AbstractButtonTweener::OnDestroy();
}

std::unique_ptr<engine::TweenProperty> TweenButtonScale::CreateTweenProperty() {
  // The cast relies on GetTweenTarget returning a Transform, so change the two together. With no
  // target the tween gets no property, and StartTween skips the capture.
  auto* target = static_cast<engine::Transform*>(GetTweenTarget());
  if (!target) return nullptr;
  return std::make_unique<
      RecapturedProperty<engine::Transform, glm::vec3, &ReadScale, &WriteScale>>(*target, scale);
}

engine::Object* TweenButtonScale::GetTweenTarget() {
  return tweenTarget ? tweenTarget.Get() : cachedTransform();
}

std::unique_ptr<engine::TweenProperty> TweenButtonColor::CreateTweenProperty() {
  auto* target = static_cast<engine::Graphic*>(GetTweenTarget());
  if (!target) return nullptr;
  return std::make_unique<
      RecapturedProperty<engine::Graphic, engine::Color, &ReadColor, &WriteColor>>(*target, color);
}

engine::Object* TweenButtonColor::GetTweenTarget() {
  return tweenTarget ? tweenTarget.Get() : Node()->GetComponent<engine::Graphic>();
}

void AbstractButtonTweener::Reflect(engine::ClassBuilder<AbstractButtonTweener>& b) {
  b.Field<&AbstractButtonTweener::time>("time")
      .Field<&AbstractButtonTweener::delay>("delay")
      .Field<&AbstractButtonTweener::easeIn>("easeIn")
      .Field<&AbstractButtonTweener::easeOut>("easeOut")
      .Field<&AbstractButtonTweener::updateMethod>("updateMethod")
      .Method<&AbstractButtonTweener::OnReturnedToPool>("OnReturnedToPool");
}
void AbstractButtonTween::Reflect(engine::ClassBuilder<AbstractButtonTween>& b) {
  b.Field<&AbstractButtonTween::trigger>("trigger");
}
void TweenButtonScale::Reflect(engine::ClassBuilder<TweenButtonScale>& b) {
  b.Field<&TweenButtonScale::scale>("scale").Field<&TweenButtonScale::tweenTarget>("tweenTarget");
}
void TweenButtonColor::Reflect(engine::ClassBuilder<TweenButtonColor>& b) {
  b.Field<&TweenButtonColor::color>("color").Field<&TweenButtonColor::tweenTarget>("tweenTarget");
}

}  // namespace Quarn

ORLIN_CLASS(Quarn::AbstractButtonTweener, "Quarn.AbstractButtonTweener")
ORLIN_CLASS(Quarn::AbstractButtonTween, "Quarn.AbstractButtonTween")
ORLIN_CLASS(Quarn::TweenButtonScale, "Quarn.TweenButtonScale")
ORLIN_CLASS(Quarn::TweenButtonColor, "Quarn.TweenButtonColor")
