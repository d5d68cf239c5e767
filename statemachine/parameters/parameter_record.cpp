/*
 * Takes a snapshot of a parameter through its run-time getters, in a form that
 * SerializedParameter::InitializeFromRecord can put back into the slots.
 */
#include "statemachine/parameters/parameter_record.h"

ORLIN_CLASS(Quarn::StateMachine::Parameters::ParameterRecord,
            "Quarn.StateMachine.Parameters.ParameterRecord")

namespace Quarn::StateMachine::Parameters {

void ParameterRecord::Reflect(engine::ClassBuilder<ParameterRecord>& b) {
  ORLIN_FIELDS(b, name, hash, type, boolValue, intValue, floatValue, stringValue, vector2Value,
               vector3Value, quaternionValue, colorValue)
  b.NotSaved<&ParameterRecord::objectValue>("objectValue", engine::kNotInScene)
      .NotSaved<&ParameterRecord::instanceValue>("instanceValue", engine::kNotInScene);
}

ParameterRecord::ParameterRecord(SerializedParameter& parameter) {
  InitializeFromParameter(parameter);
}

void ParameterRecord::InitializeFromParameter(SerializedParameter& parameter) {
  name = parameter.GetName();
  hash = parameter.Hash();
  type = parameter.Type();
  // While playing, these getters also fill unset slots: an untouched int with default 5 is
  // recorded as 5, and the parameter's own slot holds 5 from then on.
  boolValue = parameter.BoolValue();
  intValue = parameter.IntValue();
  floatValue = parameter.FloatValue();
  stringValue = parameter.StringValue();
  vector2Value = parameter.Vector2Value();
  vector3Value = parameter.Vector3Value();
  quaternionValue = parameter.QuaternionValue();
  colorValue = parameter.ColorValue();
  objectValue = parameter.ObjectValue();
  // Outside play this throws after the fields above have been overwritten; called from the
  // constructor, it means no record is made.
  instanceValue = parameter.GetInstanceValue();
}

}  // namespace Quarn::StateMachine::Parameters
