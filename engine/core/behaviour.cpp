/*
 * Stores the enabled flag and leaves running the hooks to Lifecycle, which is told of changes only
 * once created_ is set.
 */
#include "engine/core/behaviour.h"

#include "engine/core/lifecycle.h"

ORLIN_DEFINE_TYPE(engine::Behaviour, engine::Component, "Engine.Behaviour")

namespace engine {

void Behaviour::Reflect(ClassBuilder<Behaviour>& b) {
  b.Method<&Behaviour::OnEnable>("OnEnable").Method<&Behaviour::OnDisable>("OnDisable");
}

Behaviour::Behaviour() {
  isBehaviour_ = true;
}
Behaviour::~Behaviour() = default;

void Behaviour::SetEnabled(bool enabled) {
  if (enabled_ == enabled) return;
  enabled_ = enabled;
  if (created_) Lifecycle::SyncBehaviour(this);
}

// The old flag value is already overwritten here, so it syncs without comparing.
void Behaviour::FieldsWritten() {
  if (created_) Lifecycle::SyncBehaviour(this);
}

}  // namespace engine
