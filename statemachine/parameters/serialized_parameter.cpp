/*
 * Keeps two layers of values for a parameter, authored defaults and run-time slots, and lets the
 * play state decide which layer a getter returns. Default setters refuse to run in play and
 * afterwards invalidate the owning controller; run-time setters refuse to run outside play and
 * touch only their slot. The getters backed by an optional share Slot, while the object and
 * instance slots have rules of their own. A ParameterRecord fills the slots directly, past the
 * play check.
 */
#include "statemachine/parameters/serialized_parameter.h"

#include <sstream>

#include "engine/core/application.h"
#include "foundation/core/mode_exceptions.h"
#include "statemachine/graphs/graph_utilities.h"
#include "statemachine/model/state_machine_controller.h"
#include "statemachine/parameters/parameter_record.h"

ORLIN_CLASS(Quarn::StateMachine::Parameters::SerializedParameter,
            "Quarn.StateMachine.Parameters.SerializedParameter")

namespace Quarn::StateMachine::Parameters {

void SerializedParameter::Reflect(engine::ClassBuilder<SerializedParameter>& b) {
  ORLIN_PRIVATE_FIELDS(b, hash, defaultBoolValue, defaultIntValue, defaultFloatValue,
                       defaultStringValue, defaultVector2Value, defaultVector3Value,
                       defaultQuaternionValue, defaultColorValue, defaultObjectValue, type,
                       controller, hidden)
  constexpr std::uint32_t kRuntime = engine::kNotInScene;
  constexpr auto kPrivate = engine::Access::Private;
  // The slots are registered as not saved, which keeps values from a play session apart from the
  // authored fields above.
  b.NotSaved<&SerializedParameter::boolValue>("boolValue", kRuntime, kPrivate)
      .NotSaved<&SerializedParameter::intValue>("intValue", kRuntime, kPrivate)
      .NotSaved<&SerializedParameter::floatValue>("floatValue", kRuntime, kPrivate)
      .NotSaved<&SerializedParameter::stringValue>("stringValue", kRuntime, kPrivate)
      .NotSaved<&SerializedParameter::vector2Value>("vector2Value", kRuntime, kPrivate)
      .NotSaved<&SerializedParameter::vector3Value>("vector3Value", kRuntime, kPrivate)
      .NotSaved<&SerializedParameter::quaternionValue>("quaternionValue", kRuntime, kPrivate)
      .NotSaved<&SerializedParameter::colorValue>("colorValue", kRuntime, kPrivate)
      .NotSaved<&SerializedParameter::objectValue>("objectValue", kRuntime, kPrivate)
      .NotSaved<&SerializedParameter::instanceValue>("instanceValue", kRuntime, kPrivate);
}

namespace {

bool Playing() {
  return engine::Application::IsPlaying();
}

void RequirePlaying() {
  if (!Playing()) throw PlayingOnlyException();
}

// Defaults change only while authoring.
void RequireNotPlaying() {
  if (Playing()) throw EditorOnlyException();
}

// Names, ids and kinds change only in the editor outside play.
void RequireEditor() {
  // Stricter than RequireNotPlaying: in a built application this throws even when nothing is
  // playing.
  if (!engine::Application::IsEditor() || Playing()) throw EditorOnlyException();
}

// Shared read rule of the optional slots. An empty optional means "never set", which is different
// from false, 0 or empty text. With a default of 5, the first read in play stores and returns 5;
// after SetIntValue(0) the slot holds 0, and reads return 0 rather than going back to 5. Outside
// play the slot is neither read nor filled.
template <class T>
T Slot(std::optional<T>& slot, const T& fallback) {
  if (!Playing()) return fallback;
  if (!slot) slot = fallback;
  return *slot;
}

}  // namespace

// Defined here because turning the owner into a GraphController pointer needs the complete
// controller class, which the header only declares.
Graphs::GraphController* SerializedParameter::Controller() const {
  return controller.Get();
}

void SerializedParameter::SetController(StateMachineController* owner) {
  controller = owner;
}

void SerializedParameter::SetParameterName(std::string name) {
  RequireEditor();
  // The id must be computed before the name is moved away, or it would be the hash of a moved-from
  // string.
  hash = Graphs::GraphUtilities::StringToHash(name);
  SetName(std::move(name));
}

// Replaces the id without touching the name, so the two can disagree until the next
// SetParameterName computes the id again.
void SerializedParameter::SetHash(int value) {
  RequireEditor();
  hash = value;
}

// Only the selector changes: defaults and slots of every kind keep their values, so switching back
// to the earlier kind finds them again.
void SerializedParameter::SetType(ParameterType value) {
  RequireEditor();
  type = value;
}

// Called by the default setters after they store the new value; changes of name, id or kind do not
// pass through here.
void SerializedParameter::Invalidate() {
  StateMachineController::OnInvalidateController(controller.Get());
}

// The check comes first, so a refused call leaves the default unchanged and invalidates nothing.
// The other default setters keep the same order.
void SerializedParameter::SetDefaultBoolValue(bool value) {
  RequireNotPlaying();
  defaultBoolValue = value;
  Invalidate();
}
void SerializedParameter::SetDefaultIntValue(int value) {
  RequireNotPlaying();
  defaultIntValue = value;
  Invalidate();
}
void SerializedParameter::SetDefaultFloatValue(float value) {
  RequireNotPlaying();
  defaultFloatValue = value;
  Invalidate();
}
void SerializedParameter::SetDefaultStringValue(std::string value) {
  RequireNotPlaying();
  defaultStringValue = std::move(value);
  Invalidate();
}
void SerializedParameter::SetDefaultVector2Value(const glm::vec2& value) {
  RequireNotPlaying();
  defaultVector2Value = value;
  Invalidate();
}
void SerializedParameter::SetDefaultVector3Value(const glm::vec3& value) {
  RequireNotPlaying();
  defaultVector3Value = value;
  Invalidate();
}
void SerializedParameter::SetDefaultQuaternionValue(const glm::quat& value) {
  RequireNotPlaying();
  defaultQuaternionValue = value;
  Invalidate();
}
void SerializedParameter::SetDefaultColorValue(const glm::vec4& value) {
  RequireNotPlaying();
  defaultColorValue = value;
  Invalidate();
}
void SerializedParameter::SetDefaultObjectValue(engine::Object* value) {
  RequireNotPlaying();
  defaultObjectValue = value;
  Invalidate();
}

bool SerializedParameter::BoolValue() {
  return Slot(boolValue, defaultBoolValue);
}
// Once written, the slot wins over the default for later reads, even if the value written equals
// the default. The kind is not checked, so any slot can be written whatever type says.
void SerializedParameter::SetBoolValue(bool value) {
  RequirePlaying();
  boolValue = value;
}
int SerializedParameter::IntValue() {
  return Slot(intValue, defaultIntValue);
}
void SerializedParameter::SetIntValue(int value) {
  RequirePlaying();
  intValue = value;
}
float SerializedParameter::FloatValue() {
  return Slot(floatValue, defaultFloatValue);
}
void SerializedParameter::SetFloatValue(float value) {
  RequirePlaying();
  floatValue = value;
}
// Returns a copy, so text already handed out does not follow later writes to the slot.
std::string SerializedParameter::StringValue() {
  return Slot(stringValue, defaultStringValue);
}
void SerializedParameter::SetStringValue(std::string value) {
  RequirePlaying();
  stringValue = std::move(value);
}
glm::vec2 SerializedParameter::Vector2Value() {
  return Slot(vector2Value, defaultVector2Value);
}
void SerializedParameter::SetVector2Value(const glm::vec2& value) {
  RequirePlaying();
  vector2Value = value;
}
glm::vec3 SerializedParameter::Vector3Value() {
  return Slot(vector3Value, defaultVector3Value);
}
void SerializedParameter::SetVector3Value(const glm::vec3& value) {
  RequirePlaying();
  vector3Value = value;
}
glm::quat SerializedParameter::QuaternionValue() {
  return Slot(quaternionValue, defaultQuaternionValue);
}
void SerializedParameter::SetQuaternionValue(const glm::quat& value) {
  RequirePlaying();
  quaternionValue = value;
}
glm::vec4 SerializedParameter::ColorValue() {
  return Slot(colorValue, defaultColorValue);
}
void SerializedParameter::SetColorValue(const glm::vec4& value) {
  RequirePlaying();
  colorValue = value;
}

engine::Object* SerializedParameter::ObjectValue() {
  if (!Playing()) return defaultObjectValue.Get();
  // A reference has no separate unset state, so an empty one counts as unset. Setting null in play
  // therefore makes the next read return the default object again.
  if (!objectValue) objectValue = defaultObjectValue;
  return objectValue.Get();
}
void SerializedParameter::SetObjectValue(engine::Object* value) {
  RequirePlaying();
  objectValue = value;
}

// There is no authored default to fall back on, so reading outside play throws instead. The
// returned pointer shares ownership with the slot, and is null when nothing was set.
InstanceValue SerializedParameter::GetInstanceValue() {
  RequirePlaying();
  return instanceValue;
}
void SerializedParameter::SetInstanceValue(InstanceValue value) {
  RequirePlaying();
  instanceValue = std::move(value);
}

// Restores values only: the record's name, hash and type are ignored, so the caller must pair the
// record with the right parameter. The optional slots all count as set afterwards, and their
// defaults are no longer consulted in play.
void SerializedParameter::InitializeFromRecord(const ParameterRecord& record) {
  boolValue = record.boolValue;
  intValue = record.intValue;
  floatValue = record.floatValue;
  stringValue = record.stringValue;
  vector2Value = record.vector2Value.ToVector2();
  vector3Value = record.vector3Value.ToVector3();
  quaternionValue = record.quaternionValue.ToQuaternion();
  colorValue = record.colorValue.ToColor();
  // A record read back from storage has no object or instance, and copying its empty values would
  // wipe what the parameter currently holds.
  if (record.objectValue) objectValue = record.objectValue;
  if (record.instanceValue) instanceValue = record.instanceValue;
}

// Reads through the normal getters, so outside play it shows the default, and in play it can fill
// an unset slot as a side effect.
std::string SerializedParameter::ToString() {
  std::ostringstream text;
  switch (type) {
    case ParameterType::Float:
      // Stream formatting keeps six significant digits by default: 0.1 prints as 0.1, but 1234567
      // prints as 1.23457e+06.
      text << FloatValue();
      break;
    case ParameterType::Int:
      text << IntValue();
      break;
    case ParameterType::Bool:
    case ParameterType::Trigger:
      return BoolValue() ? "True" : "False";
    case ParameterType::String:
      return StringValue();
    case ParameterType::Vector2: {
      const glm::vec2 v = Vector2Value();
      text << "(" << v.x << ", " << v.y << ")";
      break;
    }
    case ParameterType::Vector3: {
      const glm::vec3 v = Vector3Value();
      text << "(" << v.x << ", " << v.y << ", " << v.z << ")";
      break;
    }
    case ParameterType::Quaternion: {
      const glm::quat q = QuaternionValue();
      // Printed with w last, although the glm constructor takes w first: the identity default (1,
      // 0, 0, 0) appears as "(0, 0, 0, 1)".
      text << "(" << q.x << ", " << q.y << ", " << q.z << ", " << q.w << ")";
      break;
    }
    case ParameterType::Color: {
      const glm::vec4 c = ColorValue();
      text << "RGBA(" << c.r << ", " << c.g << ", " << c.b << ", " << c.a << ")";
      break;
    }
    case ParameterType::Object:
    case ParameterType::SceneNode: {
      engine::Object* object = ObjectValue();
      return object ? object->ToString() : "null";
    }
    case ParameterType::Instance:
      // Outside play the getter throws, so text for this kind can be made only while playing.
      return GetInstanceValue() ? "Instance" : "null";
  }
  return text.str();
}

void SerializedParameter::OnEnable() {
  AbstractGraphObject::OnEnable();
  // A hash of 0 stands for "not computed yet". Any other stored id is kept, even one given through
  // SetHash that does not match the name.
  if (hash == 0) hash = Graphs::GraphUtilities::StringToHash(Name());
}

}  // namespace Quarn::StateMachine::Parameters
