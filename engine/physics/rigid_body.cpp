/*
 * Registers the body and collider types and keeps two lists, one for 3D and one for 2D, of the
 * colliders that queries walk. Enabling a collider adds it to its list; disabling or destroying it
 * takes it out.
 */
#include "engine/physics/rigid_body.h"

#include "engine/core/live_list.h"

ORLIN_DEFINE_TYPE(engine::RigidBody, engine::Component, "Engine.RigidBody")
ORLIN_DEFINE_TYPE(engine::Collider, engine::Behaviour, "Engine.Collider")
ORLIN_DEFINE_TYPE(engine::RigidBody2D, engine::Component, "Engine.RigidBody2D")
ORLIN_DEFINE_TYPE(engine::Collider2D, engine::Behaviour, "Engine.Collider2D")

namespace engine {

// The velocities are left unbound, so reflection does not see them.
void RigidBody::Reflect(ClassBuilder<RigidBody>& b) {
  b.Field<&RigidBody::isKinematic_>("isKinematic")
      .Field<&RigidBody::useGravity_>("useGravity")
      .Field<&RigidBody::mass_>("mass");
}
void Collider::Reflect(ClassBuilder<Collider>& b) {
  b.Field<&Collider::enabled_>("enabled").Field<&Collider::isTrigger_>("isTrigger");
}
void RigidBody2D::Reflect(ClassBuilder<RigidBody2D>& b) {
  b.Field<&RigidBody2D::isKinematic_>("isKinematic");
}
namespace {
// A function-local static is built on first use, so it does not depend on the initialisation order
// of other files' globals.
LiveList<Collider>& Live3D() {
  static LiveList<Collider> list;
  return list;
}
LiveList<Collider2D>& Live2D() {
  static LiveList<Collider2D> list;
  return list;
}
}  // namespace

// Removing here as well keeps a dead pointer out of the list if no OnDisable came first.
Collider::~Collider() {
  Live3D().Remove(this);
}
bool Collider::Raycast(const Ray&, float, RaycastHit&) const {
  return false;
}
const std::vector<Collider*>& Collider::Live() {
  return Live3D().Items();
}
void Collider::OnEnable() {
  Live3D().Add(this);
}
void Collider::OnDisable() {
  Live3D().Remove(this);
}

Collider2D::~Collider2D() {
  Live2D().Remove(this);
}
bool Collider2D::OverlapPoint(const glm::vec2&) const {
  return false;
}
const std::vector<Collider2D*>& Collider2D::Live() {
  return Live2D().Items();
}
void Collider2D::OnEnable() {
  Live2D().Add(this);
}
void Collider2D::OnDisable() {
  Live2D().Remove(this);
}

void Collider2D::Reflect(ClassBuilder<Collider2D>& b) {
  b.Field<&Collider2D::enabled_>("enabled");
}

}  // namespace engine
