// The kinds of state-machine parameter; the values are stored in assets and records.
#pragma once

#include <cstdint>

#include "engine/core/type_registry.h"

namespace Quarn::StateMachine::Parameters {

enum class ParameterType : std::int32_t {
  Float = 0,
  Int = 1,
  Bool = 2,
  Trigger = 3,  // a bool that conditions consume
  String = 4,
  Vector2 = 5,
  Vector3 = 6,
  Quaternion = 7,
  Color = 8,
  Object = 9,
  SceneNode = 10,
  Instance = 11,  // any object of the program, held only at run time
};

}  // namespace Quarn::StateMachine::Parameters

ORLIN_ENUM(Quarn::StateMachine::Parameters::ParameterType,
           "Quarn.StateMachine.Parameters.ParameterType")
