/*
 * Registers the 3D and 2D material types and binds their fields to string keys for reflection.
 */
#include "engine/physics/physics_materials.h"

ORLIN_DEFINE_TYPE(engine::PhysicMaterial, engine::Object, "Engine.PhysicMaterial")
ORLIN_DEFINE_TYPE(engine::PhysicsMaterial2D, engine::Object, "Engine.PhysicsMaterial2D")

namespace engine {

// The keys are separate from the member names: renaming a member leaves them alone, while changing
// a key changes what asset files must say.
void PhysicMaterial::Reflect(ClassBuilder<PhysicMaterial>& b) {
  b.Field<&PhysicMaterial::dynamicFriction>("dynamicFriction")
      .Field<&PhysicMaterial::staticFriction>("staticFriction")
      .Field<&PhysicMaterial::bounciness>("bounciness")
      .Field<&PhysicMaterial::frictionCombine>("frictionCombine")
      .Field<&PhysicMaterial::bounceCombine>("bounceCombine");
}

void PhysicsMaterial2D::Reflect(ClassBuilder<PhysicsMaterial2D>& b) {
  b.Field<&PhysicsMaterial2D::friction>("friction")
      .Field<&PhysicsMaterial2D::bounciness>("bounciness");
}

}  // namespace engine
