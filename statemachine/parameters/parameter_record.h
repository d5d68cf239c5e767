// The saved value of one parameter. Its class and field names travel in the framework's object
// stream; the object and instance slots are never saved, so a record read back carries neither.
#pragma once

#include <memory>
#include <string>

#include "engine/core/object.h"
#include "foundation/serialization/serialized_values.h"
#include "statemachine/parameters/parameter_type.h"
#include "statemachine/parameters/serialized_parameter.h"

namespace Quarn::StateMachine::Parameters {

class ParameterRecord {
 public:
  ParameterRecord() = default;
  // The parameter's name, id, kind and current slot values; made only while playing (the
  // instance slot raises PlayingOnlyException otherwise).
  explicit ParameterRecord(SerializedParameter& parameter);
  void InitializeFromParameter(SerializedParameter& parameter);

  std::string name;
  int hash = 0;
  ParameterType type = ParameterType::Bool;
  bool boolValue = false;
  int intValue = 0;
  float floatValue = 0.0f;
  std::string stringValue;
  Serialization::SerializedVector2 vector2Value;
  Serialization::SerializedVector3 vector3Value;
  Serialization::SerializedQuaternion quaternionValue;
  Serialization::SerializedColor colorValue;
  engine::Ref<engine::Object> objectValue;
  InstanceValue instanceValue;

  ORLIN_REFLECT(ParameterRecord);
};

}  // namespace Quarn::StateMachine::Parameters

ORLIN_DECLARE_TYPE(Quarn::StateMachine::Parameters::ParameterRecord)
