// The conditions that do not depend on the scene: the exit time of a state, the trigger, and the
// comparisons of parameters.
#pragma once

#include "statemachine/conditions/comparer.h"
#include "statemachine/conditions/serialized_condition.h"
#include "statemachine/parameters/abstract_parameter.h"

namespace Quarn::StateMachine::Conditions {

// Holds once `time` seconds have passed since its state was entered, on the game clock (or the
// unscaled one with `unscaled`, as it reads at each test). The deadline stays until the next
// entry.
class ExitTime final : public SerializedCondition, public IStateMachineCondition {
 public:
  ExitTime() = default;
  void OnStateEntered() override;
  bool Validate() override;

  Parameters::FloatParameter time{0.0f};
  Parameters::BoolParameter unscaled{false};
  float exitTime = 0.0f;

  ORLIN_REFLECT(ExitTime);
};

// The base of the parameter comparisons and of the trigger.
class AbstractParameterCondition : public SerializedCondition, public IStateMachineCondition {
 public:
  ORLIN_REFLECT(AbstractParameterCondition);

 protected:
  AbstractParameterCondition() = default;
};

// Holds while the trigger is set; firing consumes it (also when the condition is disabled).
class TriggerCondition final : public AbstractParameterCondition {
 public:
  TriggerCondition() = default;
  bool Validate() override { return parameter.Value(); }
  void OnTransitioned() override { parameter.SetValue(false); }

  Parameters::TriggerParameter parameter;

  ORLIN_REFLECT(TriggerCondition);
};

// Holds when `parameter` reads the same bool as `equals`.
class CompareBool final : public AbstractParameterCondition {
 public:
  CompareBool() = default;
  bool Validate() override { return parameter.Value() == equals.Value(); }

  Parameters::BoolParameter parameter{true};
  Parameters::BoolParameter equals{true};

  ORLIN_REFLECT(CompareBool);
};

class CompareInt final : public AbstractParameterCondition {
 public:
  CompareInt() = default;
  bool Validate() override;

  Parameters::IntParameter parameterA;
  Parameters::IntParameter parameterB;
  Comparer comparer = Comparer::NotEqual;

  ORLIN_REFLECT(CompareInt);
};

class CompareFloat final : public AbstractParameterCondition {
 public:
  CompareFloat() = default;
  bool Validate() override;

  Parameters::FloatParameter parameterA;
  Parameters::FloatParameter parameterB;
  Comparer comparer = Comparer::NotEqual;

  ORLIN_REFLECT(CompareFloat);
};

class CompareString final : public AbstractParameterCondition {
 public:
  CompareString() = default;
  bool Validate() override;

  Parameters::StringParameter parameterA;
  Parameters::StringParameter parameterB;
  Comparer comparer = Comparer::NotEqual;

  ORLIN_REFLECT(CompareString);
};

// The equality comparisons hold when (A equals B) is the same as `equals`.
class CompareVector2 final : public AbstractParameterCondition {
 public:
  CompareVector2() = default;
  bool Validate() override;

  Parameters::Vector2Parameter parameterA;
  Parameters::Vector2Parameter parameterB;
  Parameters::BoolParameter equals{true};

  ORLIN_REFLECT(CompareVector2);
};

class CompareVector3 final : public AbstractParameterCondition {
 public:
  CompareVector3() = default;
  bool Validate() override;

  Parameters::Vector3Parameter parameterA;
  Parameters::Vector3Parameter parameterB;
  Parameters::BoolParameter equals{true};

  ORLIN_REFLECT(CompareVector3);
};

class CompareQuaternion final : public AbstractParameterCondition {
 public:
  CompareQuaternion() = default;
  bool Validate() override;

  Parameters::QuaternionParameter parameterA;
  Parameters::QuaternionParameter parameterB;
  Parameters::BoolParameter equals{true};

  ORLIN_REFLECT(CompareQuaternion);
};

class CompareColor final : public AbstractParameterCondition {
 public:
  CompareColor() = default;
  bool Validate() override;

  Parameters::ColorParameter parameterA{glm::vec4(1.0f)};
  Parameters::ColorParameter parameterB{glm::vec4(1.0f)};
  Parameters::BoolParameter equals{true};

  ORLIN_REFLECT(CompareColor);
};

class CompareObject final : public AbstractParameterCondition {
 public:
  CompareObject() = default;
  bool Validate() override;

  Parameters::ObjectParameter parameterA;
  Parameters::ObjectParameter parameterB;
  Parameters::BoolParameter equals{true};

  ORLIN_REFLECT(CompareObject);
};

class CompareInstance final : public AbstractParameterCondition {
 public:
  CompareInstance() = default;
  bool Validate() override;

  Parameters::InstanceParameter parameterA;
  Parameters::InstanceParameter parameterB;
  Parameters::BoolParameter equals{true};

  ORLIN_REFLECT(CompareInstance);
};

// The equality tolerances: squared distances below 1e-5 * 1e-5 in single precision, and
// quaternion dot products above the single-precision float nearest 1 - 1e-6.
inline constexpr float kSquaredDistanceTolerance = 1e-5f * 1e-5f;
inline constexpr float kQuaternionDotTolerance = 1.0f - 1e-6f;

}  // namespace Quarn::StateMachine::Conditions

ORLIN_DECLARE_TYPE(Quarn::StateMachine::Conditions::ExitTime)
ORLIN_DECLARE_TYPE(Quarn::StateMachine::Conditions::AbstractParameterCondition)
ORLIN_DECLARE_TYPE(Quarn::StateMachine::Conditions::TriggerCondition)
ORLIN_DECLARE_TYPE(Quarn::StateMachine::Conditions::CompareBool)
ORLIN_DECLARE_TYPE(Quarn::StateMachine::Conditions::CompareInt)
ORLIN_DECLARE_TYPE(Quarn::StateMachine::Conditions::CompareFloat)
ORLIN_DECLARE_TYPE(Quarn::StateMachine::Conditions::CompareString)
ORLIN_DECLARE_TYPE(Quarn::StateMachine::Conditions::CompareVector2)
ORLIN_DECLARE_TYPE(Quarn::StateMachine::Conditions::CompareVector3)
ORLIN_DECLARE_TYPE(Quarn::StateMachine::Conditions::CompareQuaternion)
ORLIN_DECLARE_TYPE(Quarn::StateMachine::Conditions::CompareColor)
ORLIN_DECLARE_TYPE(Quarn::StateMachine::Conditions::CompareObject)
ORLIN_DECLARE_TYPE(Quarn::StateMachine::Conditions::CompareInstance)
