// The parameter actions: a state writes one controller parameter from a wrapper of the same
// kind, on entry and every frame while `everyFrame` is set. One template; each action is one
// registered instantiation (SetBool ... SetTrigger).
#pragma once

#include "statemachine_actions/frame/action_frame.h"

namespace Quarn::StateMachine::Actions::Parameter {

template <class Wrapper>
class SetParameterAction final : public AbstractParameterAction {
 public:
  Wrapper parameter;  // bound to the parameter written
  Wrapper value;
  ORLIN_REFLECT(SetParameterAction) { ORLIN_FIELDS(builder, parameter, value) }

 protected:
  // A constant or unbound target drops the write (the wrapper's rule).
  void SetParameter() override { parameter.SetValue(value.Value()); }
};

using SetBool = SetParameterAction<Parameters::BoolParameter>;
using SetInt = SetParameterAction<Parameters::IntParameter>;
using SetFloat = SetParameterAction<Parameters::FloatParameter>;
using SetString = SetParameterAction<Parameters::StringParameter>;
using SetVector2 = SetParameterAction<Parameters::Vector2Parameter>;
using SetVector3 = SetParameterAction<Parameters::Vector3Parameter>;
using SetQuaternion = SetParameterAction<Parameters::QuaternionParameter>;
using SetColor = SetParameterAction<Parameters::ColorParameter>;
using SetObject = SetParameterAction<Parameters::ObjectParameter>;
using SetInstance = SetParameterAction<Parameters::InstanceParameter>;
// Copies the bool of the trigger bound to `value`: an unbound `value` clears the target.
using SetTrigger = SetParameterAction<Parameters::TriggerParameter>;

}  // namespace Quarn::StateMachine::Actions::Parameter

ORLIN_DECLARE_TYPE(Quarn::StateMachine::Actions::Parameter::SetBool)
ORLIN_DECLARE_TYPE(Quarn::StateMachine::Actions::Parameter::SetInt)
ORLIN_DECLARE_TYPE(Quarn::StateMachine::Actions::Parameter::SetFloat)
ORLIN_DECLARE_TYPE(Quarn::StateMachine::Actions::Parameter::SetString)
ORLIN_DECLARE_TYPE(Quarn::StateMachine::Actions::Parameter::SetVector2)
ORLIN_DECLARE_TYPE(Quarn::StateMachine::Actions::Parameter::SetVector3)
ORLIN_DECLARE_TYPE(Quarn::StateMachine::Actions::Parameter::SetQuaternion)
ORLIN_DECLARE_TYPE(Quarn::StateMachine::Actions::Parameter::SetColor)
ORLIN_DECLARE_TYPE(Quarn::StateMachine::Actions::Parameter::SetObject)
ORLIN_DECLARE_TYPE(Quarn::StateMachine::Actions::Parameter::SetInstance)
ORLIN_DECLARE_TYPE(Quarn::StateMachine::Actions::Parameter::SetTrigger)
