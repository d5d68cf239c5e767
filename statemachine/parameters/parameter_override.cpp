/*
 * Carries one value of each kind from a parameter's defaults to a parameter's run-time slots.
 * FromStateMachineParameter reads defaults, which works in and out of play, while ApplyTo uses
 * setters that need play mode. Neither looks at enabled or compares names, so choosing which
 * override goes to which parameter is up to the caller.
 */
#include "statemachine/parameters/parameter_override.h"

#include "engine/core/application.h"
#include "foundation/core/mode_exceptions.h"
#include "statemachine/parameters/serialized_parameter.h"

ORLIN_CLASS(Quarn::StateMachine::Parameters::ParameterOverride,
            "Quarn.StateMachine.Parameters.ParameterOverride")

namespace Quarn::StateMachine::Parameters {

void ParameterOverride::Reflect(engine::ClassBuilder<ParameterOverride>& b){
    ORLIN_PRIVATE_FIELDS(b, parameterName, enabled, intValue, floatValue, stringValue,
                         objectReferenceValue, boolValue, vector3Value, vector2Value,
                         quaternionValue, colorValue)}

// enabled keeps its initial false, so a new override holds the defaults but stays off until
// SetEnabled(true).
ParameterOverride::ParameterOverride(SerializedParameter& parameter)
    : parameterName(parameter.GetName()) {
  FromStateMachineParameter(parameter);
}

void ParameterOverride::FromStateMachineParameter(SerializedParameter& parameter) {
  boolValue = parameter.DefaultBoolValue();
  intValue = parameter.DefaultIntValue();
  floatValue = parameter.DefaultFloatValue();
  stringValue = parameter.DefaultStringValue();
  vector2Value = parameter.DefaultVector2Value();
  vector3Value = parameter.DefaultVector3Value();
  quaternionValue = parameter.DefaultQuaternionValue();
  objectReferenceValue = parameter.DefaultObjectValue();
  colorValue = parameter.DefaultColorValue();
}

void ParameterOverride::SetEnabled(bool value) {
  if (engine::Application::IsPlaying()) throw EditorOnlyException();
  enabled = value;
}

// Outside play the first setter throws PlayingOnlyException, before any slot is written.
void ParameterOverride::ApplyTo(SerializedParameter& parameter) const {
  parameter.SetBoolValue(boolValue);
  parameter.SetIntValue(intValue);
  parameter.SetFloatValue(floatValue);
  parameter.SetStringValue(stringValue);
  parameter.SetVector2Value(vector2Value);
  parameter.SetVector3Value(vector3Value);
  parameter.SetQuaternionValue(quaternionValue);
  parameter.SetColorValue(colorValue);
  // A null reference leaves the parameter reading its default object, since ObjectValue takes an
  // empty slot as unset.
  parameter.SetObjectValue(objectReferenceValue.Get());
}

}  // namespace Quarn::StateMachine::Parameters
