// Parameter wrappers: every editable input and output of an action or condition. A wrapper is
// a small value inside its action or condition that either holds a constant written by the
// author or refers to one parameter of the controller (by reference to the parameter asset).
// It never caches: every read goes to the constant or to the parameter at that moment. Writes
// reach the parameter only when the wrapper is bound (not constant, parameter present); a
// wrapper bound to a parameter of another kind reads and writes its own slot of that parameter.
#pragma once

#include <string>
#include <utility>

#include <glm/gtc/quaternion.hpp>
#include <glm/vec2.hpp>
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

#include "engine/core/scene_node.h"
#include "statemachine/parameters/serialized_parameter.h"

namespace Quarn::StateMachine::Parameters {

class AbstractParameter {
 public:
  bool IsConstant() const { return constant; }
  void SetConstant(bool value) { constant = value; }
  SerializedParameter* Parameter() const { return parameter.Get(); }
  void SetParameter(SerializedParameter* value) { parameter = value; }
  // The referenced parameter's text when bound, else the wrapper's class name.
  std::string ToString() const;

  ORLIN_REFLECT(AbstractParameter);

 protected:
  AbstractParameter() = default;
  // The parameter reads and writes go to: present and not constant.
  SerializedParameter* Bound() const { return constant ? nullptr : parameter.Get(); }

  engine::Ref<SerializedParameter> parameter;
  bool constant = true;
};

// A wrapper with a constant form: `value` when constant or unbound, else the parameter's slot.
template <class Derived, class T>
class ConstantParameter : public AbstractParameter {
 public:
  T Value() const {
    SerializedParameter* p = Bound();
    return p ? Derived::Read(*p) : value;
  }
  void SetValue(const T& v) const {
    if (SerializedParameter* p = Bound()) Derived::Write(*p, v);
  }

 protected:
  ConstantParameter() = default;
  explicit ConstantParameter(T v) : value(std::move(v)) {}
  T value{};
};

class BoolParameter final : public ConstantParameter<BoolParameter, bool> {
 public:
  BoolParameter() = default;
  BoolParameter(bool v) : ConstantParameter(v) {}  // NOLINT: implicit, a new constant
  operator bool() const { return Value(); }        // NOLINT: implicit
  std::string ToString() const { return Value() ? "True" : "False"; }
  static bool Read(SerializedParameter& p) { return p.BoolValue(); }
  static void Write(SerializedParameter& p, bool v) { p.SetBoolValue(v); }
  ORLIN_REFLECT(BoolParameter);
};

class IntParameter final : public ConstantParameter<IntParameter, int> {
 public:
  IntParameter() = default;
  IntParameter(int v) : ConstantParameter(v) {}  // NOLINT: implicit
  // Truncated toward zero.
  IntParameter(float v) : ConstantParameter(static_cast<int>(v)) {}  // NOLINT: implicit
  operator int() const { return Value(); }                           // NOLINT: implicit
  operator float() const { return static_cast<float>(Value()); }     // NOLINT: implicit
  std::string ToString() const { return std::to_string(Value()); }
  static int Read(SerializedParameter& p) { return p.IntValue(); }
  static void Write(SerializedParameter& p, int v) { p.SetIntValue(v); }
  ORLIN_REFLECT(IntParameter);
};

class FloatParameter final : public ConstantParameter<FloatParameter, float> {
 public:
  FloatParameter() = default;
  FloatParameter(float v) : ConstantParameter(v) {}                    // NOLINT: implicit
  FloatParameter(int v) : ConstantParameter(static_cast<float>(v)) {}  // NOLINT: implicit
  operator float() const { return Value(); }                           // NOLINT: implicit
  // Truncated toward zero.
  operator int() const { return static_cast<int>(Value()); }  // NOLINT: implicit
  std::string ToString() const;
  static float Read(SerializedParameter& p) { return p.FloatValue(); }
  static void Write(SerializedParameter& p, float v) { p.SetFloatValue(v); }
  ORLIN_REFLECT(FloatParameter);
};

class StringParameter final : public ConstantParameter<StringParameter, std::string> {
 public:
  StringParameter() = default;
  StringParameter(std::string v) : ConstantParameter(std::move(v)) {}  // NOLINT: implicit
  StringParameter(const char* v) : ConstantParameter(v ? v : "") {}    // NOLINT: implicit
  operator std::string() const { return Value(); }                     // NOLINT: implicit
  std::string ToString() const { return Value(); }
  static std::string Read(SerializedParameter& p) { return p.StringValue(); }
  static void Write(SerializedParameter& p, const std::string& v) { p.SetStringValue(v); }
  ORLIN_REFLECT(StringParameter);
};

class Vector2Parameter final : public ConstantParameter<Vector2Parameter, glm::vec2> {
 public:
  Vector2Parameter() = default;
  Vector2Parameter(const glm::vec2& v) : ConstantParameter(v) {}  // NOLINT: implicit
  operator glm::vec2() const { return Value(); }                  // NOLINT: implicit
  static glm::vec2 Read(SerializedParameter& p) { return p.Vector2Value(); }
  static void Write(SerializedParameter& p, const glm::vec2& v) { p.SetVector2Value(v); }
  ORLIN_REFLECT(Vector2Parameter);
};

class Vector3Parameter final : public ConstantParameter<Vector3Parameter, glm::vec3> {
 public:
  Vector3Parameter() = default;
  Vector3Parameter(const glm::vec3& v) : ConstantParameter(v) {}  // NOLINT: implicit
  operator glm::vec3() const { return Value(); }                  // NOLINT: implicit
  static glm::vec3 Read(SerializedParameter& p) { return p.Vector3Value(); }
  static void Write(SerializedParameter& p, const glm::vec3& v) { p.SetVector3Value(v); }
  ORLIN_REFLECT(Vector3Parameter);
};

class QuaternionParameter final : public ConstantParameter<QuaternionParameter, glm::quat> {
 public:
  QuaternionParameter() : ConstantParameter(glm::quat(1.0f, 0.0f, 0.0f, 0.0f)) {}
  QuaternionParameter(const glm::quat& v) : ConstantParameter(v) {}  // NOLINT: implicit
  operator glm::quat() const { return Value(); }                     // NOLINT: implicit
  static glm::quat Read(SerializedParameter& p) { return p.QuaternionValue(); }
  static void Write(SerializedParameter& p, const glm::quat& v) { p.SetQuaternionValue(v); }
  ORLIN_REFLECT(QuaternionParameter);
};

class ColorParameter final : public ConstantParameter<ColorParameter, glm::vec4> {
 public:
  ColorParameter() : ConstantParameter(glm::vec4(0.0f, 0.0f, 0.0f, 1.0f)) {}
  ColorParameter(const glm::vec4& v) : ConstantParameter(v) {}  // NOLINT: implicit
  operator glm::vec4() const { return Value(); }                // NOLINT: implicit
  static glm::vec4 Read(SerializedParameter& p) { return p.ColorValue(); }
  static void Write(SerializedParameter& p, const glm::vec4& v) { p.SetColorValue(v); }
  ORLIN_REFLECT(ColorParameter);
};

class ObjectParameter final : public AbstractParameter {
 public:
  ObjectParameter() = default;
  ObjectParameter(engine::Object* v) : value(v) {}  // NOLINT: implicit
  engine::Object* Value() const {
    SerializedParameter* p = Bound();
    return p ? p->ObjectValue() : value.Get();
  }
  void SetValue(engine::Object* v) const {
    if (SerializedParameter* p = Bound()) p->SetObjectValue(v);
  }
  operator engine::Object*() const { return Value(); }  // NOLINT: implicit
  std::string ToString() const;
  ORLIN_REFLECT(ObjectParameter);

 private:
  engine::Ref<engine::Object> value;
};

// An object slot read as a scene node: an object that is not one reads as none.
class SceneNodeParameter final : public AbstractParameter {
 public:
  SceneNodeParameter() = default;
  SceneNodeParameter(engine::SceneNode* v) : value(v) {}  // NOLINT: implicit
  engine::SceneNode* Value() const;
  void SetValue(engine::SceneNode* v) const {
    if (SerializedParameter* p = Bound()) p->SetObjectValue(v);
  }
  operator engine::SceneNode*() const { return Value(); }  // NOLINT: implicit
  std::string ToString() const;
  ORLIN_REFLECT(SceneNodeParameter);

 private:
  engine::Ref<engine::SceneNode> value;
};

// Reference only: reads the parameter's instance slot whenever a parameter is present.
class InstanceParameter final : public AbstractParameter {
 public:
  InstanceParameter() = default;
  InstanceValue Value() const {
    SerializedParameter* p = parameter.Get();
    return p ? p->GetInstanceValue() : nullptr;
  }
  void SetValue(InstanceValue v) const {
    if (SerializedParameter* p = parameter.Get()) p->SetInstanceValue(std::move(v));
  }
  std::string ToString() const { return Value() ? "Instance" : "null"; }
  ORLIN_REFLECT(InstanceParameter);
};

// Reference only: the parameter's bool slot whenever a parameter is present, else false.
class TriggerParameter final : public AbstractParameter {
 public:
  TriggerParameter() { constant = false; }
  bool Value() const {
    SerializedParameter* p = parameter.Get();
    return p && p->BoolValue();
  }
  void SetValue(bool v) const {
    if (SerializedParameter* p = parameter.Get()) p->SetBoolValue(v);
  }
  operator bool() const { return Value(); }  // NOLINT: implicit
  std::string ToString() const { return Value() ? "True" : "False"; }
  ORLIN_REFLECT(TriggerParameter);
};

}  // namespace Quarn::StateMachine::Parameters

ORLIN_DECLARE_TYPE(Quarn::StateMachine::Parameters::AbstractParameter)
ORLIN_DECLARE_TYPE(Quarn::StateMachine::Parameters::BoolParameter)
ORLIN_DECLARE_TYPE(Quarn::StateMachine::Parameters::IntParameter)
ORLIN_DECLARE_TYPE(Quarn::StateMachine::Parameters::FloatParameter)
ORLIN_DECLARE_TYPE(Quarn::StateMachine::Parameters::StringParameter)
ORLIN_DECLARE_TYPE(Quarn::StateMachine::Parameters::Vector2Parameter)
ORLIN_DECLARE_TYPE(Quarn::StateMachine::Parameters::Vector3Parameter)
ORLIN_DECLARE_TYPE(Quarn::StateMachine::Parameters::QuaternionParameter)
ORLIN_DECLARE_TYPE(Quarn::StateMachine::Parameters::ColorParameter)
ORLIN_DECLARE_TYPE(Quarn::StateMachine::Parameters::ObjectParameter)
ORLIN_DECLARE_TYPE(Quarn::StateMachine::Parameters::SceneNodeParameter)
ORLIN_DECLARE_TYPE(Quarn::StateMachine::Parameters::InstanceParameter)
ORLIN_DECLARE_TYPE(Quarn::StateMachine::Parameters::TriggerParameter)
