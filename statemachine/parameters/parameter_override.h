// A per-component value for one controller parameter, written into the runtime's parameter when
// the runtime is made. All nine authored slots are written whatever the parameter's kind.
#pragma once

#include <string>

#include <glm/gtc/quaternion.hpp>
#include <glm/vec2.hpp>
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

#include "engine/core/object.h"

namespace Quarn::StateMachine::Parameters {

class SerializedParameter;

class ParameterOverride {
 public:
  ParameterOverride() = default;
  explicit ParameterOverride(SerializedParameter& parameter);

  // Copies the parameter's defaults; `enabled` and the name stay as they are.
  void FromStateMachineParameter(SerializedParameter& parameter);

  const std::string& ParameterName() const { return parameterName; }
  bool Enabled() const { return enabled; }
  // Authoring only (EditorOnlyException while playing).
  void SetEnabled(bool value);
  int IntValue() const { return intValue; }
  float FloatValue() const { return floatValue; }
  const std::string& StringValue() const { return stringValue; }
  engine::Object* ObjectReferenceValue() const { return objectReferenceValue.Get(); }
  bool BoolValue() const { return boolValue; }
  const glm::vec3& Vector3Value() const { return vector3Value; }
  const glm::vec2& Vector2Value() const { return vector2Value; }
  const glm::quat& QuaternionValue() const { return quaternionValue; }
  const glm::vec4& ColorValue() const { return colorValue; }

  void SetBool(bool v) { boolValue = v; }
  void SetInt(int v) { intValue = v; }
  void SetFloat(float v) { floatValue = v; }
  void SetString(std::string v) { stringValue = std::move(v); }
  void SetVector3(const glm::vec3& v) { vector3Value = v; }
  void SetVector2(const glm::vec2& v) { vector2Value = v; }
  void SetQuaternion(const glm::quat& v) { quaternionValue = v; }
  void SetColor(const glm::vec4& v) { colorValue = v; }
  void SetObject(engine::Object* v) { objectReferenceValue = v; }

  // Writes the values into the parameter's run-time slots (bool, int, float, text, 2-vector,
  // 3-vector, quaternion, colour, object); the instance slot is left alone.
  void ApplyTo(SerializedParameter& parameter) const;

  ORLIN_REFLECT(ParameterOverride);

 private:
  std::string parameterName;
  bool enabled = false;
  int intValue = 0;
  float floatValue = 0.0f;
  std::string stringValue;
  engine::Ref<engine::Object> objectReferenceValue;
  bool boolValue = false;
  glm::vec3 vector3Value{0.0f};
  glm::vec2 vector2Value{0.0f};
  glm::quat quaternionValue{1.0f, 0.0f, 0.0f, 0.0f};
  glm::vec4 colorValue{0.0f, 0.0f, 0.0f, 1.0f};
};

}  // namespace Quarn::StateMachine::Parameters

ORLIN_DECLARE_TYPE(Quarn::StateMachine::Parameters::ParameterOverride)
