// Physics materials: how colliders rub and bounce. Assets that scene data and the framework's
// asset references name by path (a resource JSON file of their fields); the queries of this
// build do not simulate contact, so nothing here changes a query's result.
#pragma once

#include "engine/core/object.h"
#include "engine/core/type_registry.h"

namespace engine {

// How two touching colliders' values combine.
enum class PhysicMaterialCombine { Average = 0, Multiply = 1, Minimum = 2, Maximum = 3 };

class PhysicMaterial final : public Object {
 public:
  float dynamicFriction = 0.6f;
  float staticFriction = 0.6f;
  float bounciness = 0.0f;
  PhysicMaterialCombine frictionCombine = PhysicMaterialCombine::Average;
  PhysicMaterialCombine bounceCombine = PhysicMaterialCombine::Average;

  ORLIN_REFLECT(PhysicMaterial);
};

class PhysicsMaterial2D final : public Object {
 public:
  float friction = 0.4f;
  float bounciness = 0.0f;

  ORLIN_REFLECT(PhysicsMaterial2D);
};

}  // namespace engine

ORLIN_ENUM(engine::PhysicMaterialCombine, "Engine.PhysicMaterialCombine")
ORLIN_DECLARE_TYPE(engine::PhysicMaterial)
ORLIN_DECLARE_TYPE(engine::PhysicsMaterial2D)
