#include "engine/physics/rigid_body.h"

ORLIN_DEFINE_TYPE(engine::RigidBody, engine::Component, "Engine.RigidBody")
ORLIN_DEFINE_TYPE(engine::Collider, engine::Behaviour, "Engine.Collider")
ORLIN_DEFINE_TYPE(engine::RigidBody2D, engine::Component, "Engine.RigidBody2D")
ORLIN_DEFINE_TYPE(engine::Collider2D, engine::Behaviour, "Engine.Collider2D")

namespace engine {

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
void Collider2D::Reflect(ClassBuilder<Collider2D>& b) {
  b.Field<&Collider2D::enabled_>("enabled");
}

}  // namespace engine
