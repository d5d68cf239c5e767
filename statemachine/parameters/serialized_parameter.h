// A named, typed variable of a state-machine controller. Every parameter carries a slot of
// every kind; its kind only says which slot the controller's typed calls use. The authored
// defaults are data; the run-time slots exist only while playing, start unset and take their
// default at the first read.
#pragma once

#include <memory>
#include <optional>
#include <string>

#include <glm/gtc/quaternion.hpp>
#include <glm/vec2.hpp>
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

#include "statemachine/graphs/abstract_graph_object.h"
#include "statemachine/parameters/parameter_type.h"

namespace Quarn::StateMachine {
class StateMachineController;
}

namespace Quarn::StateMachine::Parameters {

class ParameterRecord;

// Any object of the program, held by a parameter's instance slot (never saved).
using InstanceValue = std::shared_ptr<void>;

class IStateMachineParameter {
 public:
  virtual ~IStateMachineParameter() = default;
  virtual const std::string& GetName() const = 0;
  virtual void SetParameterName(std::string name) = 0;
  virtual int Hash() const = 0;
  virtual bool DefaultBoolValue() const = 0;
  virtual void SetDefaultBoolValue(bool value) = 0;
  virtual int DefaultIntValue() const = 0;
  virtual void SetDefaultIntValue(int value) = 0;
  virtual float DefaultFloatValue() const = 0;
  virtual void SetDefaultFloatValue(float value) = 0;
  virtual const std::string& DefaultStringValue() const = 0;
  virtual void SetDefaultStringValue(std::string value) = 0;
  virtual glm::vec2 DefaultVector2Value() const = 0;
  virtual void SetDefaultVector2Value(const glm::vec2& value) = 0;
  virtual glm::vec3 DefaultVector3Value() const = 0;
  virtual void SetDefaultVector3Value(const glm::vec3& value) = 0;
  virtual glm::quat DefaultQuaternionValue() const = 0;
  virtual void SetDefaultQuaternionValue(const glm::quat& value) = 0;
  virtual glm::vec4 DefaultColorValue() const = 0;
  virtual void SetDefaultColorValue(const glm::vec4& value) = 0;
  virtual engine::Object* DefaultObjectValue() const = 0;
  virtual void SetDefaultObjectValue(engine::Object* value) = 0;
  virtual bool BoolValue() = 0;
  virtual void SetBoolValue(bool value) = 0;
  virtual int IntValue() = 0;
  virtual void SetIntValue(int value) = 0;
  virtual float FloatValue() = 0;
  virtual void SetFloatValue(float value) = 0;
  virtual std::string StringValue() = 0;
  virtual void SetStringValue(std::string value) = 0;
  virtual glm::vec2 Vector2Value() = 0;
  virtual void SetVector2Value(const glm::vec2& value) = 0;
  virtual glm::vec3 Vector3Value() = 0;
  virtual void SetVector3Value(const glm::vec3& value) = 0;
  virtual glm::quat QuaternionValue() = 0;
  virtual void SetQuaternionValue(const glm::quat& value) = 0;
  virtual glm::vec4 ColorValue() = 0;
  virtual void SetColorValue(const glm::vec4& value) = 0;
  virtual engine::Object* ObjectValue() = 0;
  virtual void SetObjectValue(engine::Object* value) = 0;
  virtual InstanceValue GetInstanceValue() = 0;
  virtual void SetInstanceValue(InstanceValue value) = 0;
  virtual bool Hidden() const = 0;
  virtual ParameterType Type() const = 0;
  virtual void SetType(ParameterType type) = 0;
  virtual void InitializeFromRecord(const ParameterRecord& record) = 0;
};

class SerializedParameter final : public Graphs::AbstractGraphObject,
                                  public IStateMachineParameter {
 public:
  SerializedParameter() = default;

  Graphs::GraphController* Controller() const override;
  StateMachineController* OwningController() const { return controller.Get(); }
  void SetController(StateMachineController* owner);

  // The parameter's name is its asset name; renaming (authoring only) recomputes the id.
  const std::string& GetName() const override { return Name(); }
  void SetParameterName(std::string name) override;
  int Hash() const override { return hash; }
  void SetHash(int value);

  // Defaults: read always, written only while authoring (EditorOnlyException while playing).
  bool DefaultBoolValue() const override { return defaultBoolValue; }
  void SetDefaultBoolValue(bool value) override;
  int DefaultIntValue() const override { return defaultIntValue; }
  void SetDefaultIntValue(int value) override;
  float DefaultFloatValue() const override { return defaultFloatValue; }
  void SetDefaultFloatValue(float value) override;
  const std::string& DefaultStringValue() const override { return defaultStringValue; }
  void SetDefaultStringValue(std::string value) override;
  glm::vec2 DefaultVector2Value() const override { return defaultVector2Value; }
  void SetDefaultVector2Value(const glm::vec2& value) override;
  glm::vec3 DefaultVector3Value() const override { return defaultVector3Value; }
  void SetDefaultVector3Value(const glm::vec3& value) override;
  glm::quat DefaultQuaternionValue() const override { return defaultQuaternionValue; }
  void SetDefaultQuaternionValue(const glm::quat& value) override;
  glm::vec4 DefaultColorValue() const override { return defaultColorValue; }
  void SetDefaultColorValue(const glm::vec4& value) override;
  engine::Object* DefaultObjectValue() const override { return defaultObjectValue.Get(); }
  void SetDefaultObjectValue(engine::Object* value) override;

  // Run-time slots: while playing the slot (first set to its default when unset); while
  // authoring the default. Writing outside play raises PlayingOnlyException, as does reading
  // the instance slot.
  bool BoolValue() override;
  void SetBoolValue(bool value) override;
  int IntValue() override;
  void SetIntValue(int value) override;
  float FloatValue() override;
  void SetFloatValue(float value) override;
  std::string StringValue() override;
  void SetStringValue(std::string value) override;
  glm::vec2 Vector2Value() override;
  void SetVector2Value(const glm::vec2& value) override;
  glm::vec3 Vector3Value() override;
  void SetVector3Value(const glm::vec3& value) override;
  glm::quat QuaternionValue() override;
  void SetQuaternionValue(const glm::quat& value) override;
  glm::vec4 ColorValue() override;
  void SetColorValue(const glm::vec4& value) override;
  // A runtime object that is no longer present falls back to the default object at each read.
  engine::Object* ObjectValue() override;
  void SetObjectValue(engine::Object* value) override;
  InstanceValue GetInstanceValue() override;
  void SetInstanceValue(InstanceValue value) override;

  bool Hidden() const override { return hidden; }
  ParameterType Type() const override { return type; }
  void SetType(ParameterType value) override;
  // Restores the slots from a saved record (without the play check); the object and instance
  // slots only when the record carries them.
  void InitializeFromRecord(const ParameterRecord& record) override;

  // The text form of the slot the parameter's kind uses.
  std::string ToString();

  void OnEnable() override;

  ORLIN_REFLECT(SerializedParameter);

 private:
  int hash = 0;
  bool defaultBoolValue = false;
  int defaultIntValue = 0;
  float defaultFloatValue = 0.0f;
  std::string defaultStringValue;
  glm::vec2 defaultVector2Value{0.0f};
  glm::vec3 defaultVector3Value{0.0f};
  glm::quat defaultQuaternionValue{1.0f, 0.0f, 0.0f, 0.0f};
  glm::vec4 defaultColorValue{0.0f, 0.0f, 0.0f, 1.0f};
  engine::Ref<engine::Object> defaultObjectValue;
  ParameterType type = ParameterType::Bool;
  engine::Ref<StateMachineController> controller;
  bool hidden = false;
  // Run-time slots: never authored, never copied.
  std::optional<bool> boolValue;
  std::optional<int> intValue;
  std::optional<float> floatValue;
  std::optional<std::string> stringValue;
  std::optional<glm::vec2> vector2Value;
  std::optional<glm::vec3> vector3Value;
  std::optional<glm::quat> quaternionValue;
  std::optional<glm::vec4> colorValue;
  engine::Ref<engine::Object> objectValue;
  InstanceValue instanceValue;

  void Invalidate();
};

}  // namespace Quarn::StateMachine::Parameters

ORLIN_DECLARE_TYPE(Quarn::StateMachine::Parameters::SerializedParameter)
