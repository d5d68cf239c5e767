/*
 * Forwards a component's name and transform to its node, hands its destruction to Lifecycle, and
 * keeps the count of transform listeners in step.
 */
#include "engine/core/component.h"

#include "engine/core/lifecycle.h"
#include "engine/core/transform.h"

ORLIN_DEFINE_TYPE(engine::Component, engine::Object, "Engine.Component")

namespace engine {

void Component::Reflect(ClassBuilder<Component>&) {}

Component::Component() = default;
Component::~Component() = default;

Transform* Component::GetTransform() const {
  return node_->GetTransform();
}

const std::string& Component::Name() const {
  // Before the component is attached it has no node and uses its own name.
  return node_ ? node_->Name() : Object::Name();
}

void Component::SetName(std::string name) {
  if (node_)
    node_->SetName(std::move(name));
  else
    Object::SetName(std::move(name));
}

void Component::ListenForTransformChanges(bool listen) {
  // An unchanged value returns early, so repeated calls cannot count one component twice among the
  // listeners.
  if (listen == listensForTransform_ || IsDestroying()) return;
  listensForTransform_ = listen;
  SceneNode::AdjustTransformListeners(node_, listen ? 1 : -1);
}

void Component::DestroyNow() {
  if (node_ && node_->GetTransform() == this) {
    Debug::LogError(
        "Cannot destroy the transform of node '" + node_->Name() + "'; destroy the node instead.",
        this);
    return;
  }
  Lifecycle::DestroyComponent(this);
}

}  // namespace engine
