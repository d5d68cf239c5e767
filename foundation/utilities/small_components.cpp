// The small scene components: pose lock, anchor, constraint data and the lifecycle relays.
#include "engine/core/application.h"
#include "foundation/events/on_destroy_delegate.h"
#include "foundation/utilities/anchor_transform.h"
#include "foundation/utilities/lock_transform.h"

ORLIN_DEFINE_TYPE(Quarn::LockTransform, Quarn::CachedSceneBehaviour, "Quarn.LockTransform")
ORLIN_DEFINE_TYPE(Quarn::AnchorTransform, Quarn::CachedSceneBehaviour, "Quarn.AnchorTransform")
ORLIN_DEFINE_TYPE(Quarn::ConstrainTransform, Quarn::CachedSceneBehaviour,
                  "Quarn.ConstrainTransform")
ORLIN_DEFINE_TYPE(Quarn::OnDestroyDelegate, Quarn::CachedSceneBehaviour, "Quarn.OnDestroyDelegate")
ORLIN_DEFINE_TYPE(Quarn::OnEnableDelegate, Quarn::CachedSceneBehaviour, "Quarn.OnEnableDelegate")

namespace Quarn {

void LockTransform::Reflect(engine::ClassBuilder<LockTransform>& b) {
  b.Field<&LockTransform::lockPosition>("lockPosition")
      .Field<&LockTransform::lockRotation>("lockRotation")
      .Field<&LockTransform::startPosition>("startPosition")
      .Field<&LockTransform::startRotation>("startRotation");
}

// The pose held is the one found at Start, which replaces any values scene data gave the two start
// fields.
void LockTransform::Start() {
  startRotation = cachedTransform()->Rotation();
  startPosition = cachedTransform()->Position();
}

// Runs after the frame's Update calls, so a move made there is undone in the same frame; each flag
// restores its own half of the pose.
void LockTransform::LateUpdate() {
  if (lockPosition) cachedTransform()->SetPosition(startPosition);
  if (lockRotation) cachedTransform()->SetRotation(startRotation);
}

void AnchorTransform::Reflect(engine::ClassBuilder<AnchorTransform>& b) {
  b.Field<&AnchorTransform::target>("target")
      .Field<&AnchorTransform::linkType>("linkType")
      .Field<&AnchorTransform::updateType>("updateType");
}

// Without a target the node stays where it is. The flags are tested one by one, so a link type of
// 3, Position and Rotation together, copies both.
void AnchorTransform::UpdateAnchor() {
  engine::Transform* t = target.Get();
  if (!t) return;
  if (HasFlag(linkType, AnchorType::Position)) cachedTransform()->SetPosition(t->Position());
  if (HasFlag(linkType, AnchorType::Rotation)) cachedTransform()->SetRotation(t->Rotation());
}

// Outside play mode this runs whatever updateType says, while the other two callbacks demand a
// playing application; an edited scene thus follows its target through Update alone, and a playing
// one through the chosen callback.
void AnchorTransform::Update() {
  if (updateType == UpdateType::Update || !engine::Application::IsPlaying()) UpdateAnchor();
}

void AnchorTransform::FixedUpdate() {
  if (updateType == UpdateType::FixedUpdate && engine::Application::IsPlaying()) UpdateAnchor();
}

void AnchorTransform::LateUpdate() {
  if (updateType == UpdateType::LateUpdate && engine::Application::IsPlaying()) UpdateAnchor();
}

void ConstrainTransform::Reflect(engine::ClassBuilder<ConstrainTransform>& b) {
  b.Field<&ConstrainTransform::constraints>("constraints")
      .Field<&ConstrainTransform::initialPosition>("initialPosition")
      .Field<&ConstrainTransform::initialRotation>("initialRotation")
      .Field<&ConstrainTransform::initialScale>("initialScale");
}

void OnDestroyDelegate::Reflect(engine::ClassBuilder<OnDestroyDelegate>&) {}

// Passes the relay's own node, so one listener can serve several relays and tell them apart.
void OnDestroyDelegate::OnDestroy() {
  if (!OnDestroyed.Empty()) OnDestroyed.Invoke(Node());
}

void OnEnableDelegate::Reflect(engine::ClassBuilder<OnEnableDelegate>&) {}

void OnEnableDelegate::OnCachedEnable() {
  if (!OnEnabled.Empty()) OnEnabled.Invoke(Node());
}

// Disabling just the component raises this too, with the node still active.
void OnEnableDelegate::OnDisable() {
  if (!OnDisabled.Empty()) OnDisabled.Invoke(Node());
}

}  // namespace Quarn
