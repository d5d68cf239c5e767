/*
 * Registers the parameter wrapper classes and their stored fields with the engine's reflection,
 * and holds the text and scene-node reads that are not inline in the header. Each concrete wrapper
 * lists its own constant, while the reference and the constant flag are listed once on the base.
 * The reads start from Bound(), directly or through Value(), so a bound wrapper shows the
 * parameter's present content and an unbound one its own constant.
 */
#include "statemachine/parameters/abstract_parameter.h"

#include <sstream>

// Adjacent string literals are joined by the compiler, so SM_PARAMETERS "BoolParameter" becomes
// "Quarn.StateMachine.Parameters.BoolParameter". The macro is undefined after the list to keep it
// out of the code below.
#define SM_PARAMETERS "Quarn.StateMachine.Parameters."
ORLIN_CLASS(Quarn::StateMachine::Parameters::AbstractParameter, SM_PARAMETERS "AbstractParameter")
ORLIN_CLASS(Quarn::StateMachine::Parameters::BoolParameter, SM_PARAMETERS "BoolParameter")
ORLIN_CLASS(Quarn::StateMachine::Parameters::IntParameter, SM_PARAMETERS "IntParameter")
ORLIN_CLASS(Quarn::StateMachine::Parameters::FloatParameter, SM_PARAMETERS "FloatParameter")
ORLIN_CLASS(Quarn::StateMachine::Parameters::StringParameter, SM_PARAMETERS "StringParameter")
ORLIN_CLASS(Quarn::StateMachine::Parameters::Vector2Parameter, SM_PARAMETERS "Vector2Parameter")
ORLIN_CLASS(Quarn::StateMachine::Parameters::Vector3Parameter, SM_PARAMETERS "Vector3Parameter")
ORLIN_CLASS(Quarn::StateMachine::Parameters::QuaternionParameter,
            SM_PARAMETERS "QuaternionParameter")
ORLIN_CLASS(Quarn::StateMachine::Parameters::ColorParameter, SM_PARAMETERS "ColorParameter")
ORLIN_CLASS(Quarn::StateMachine::Parameters::ObjectParameter, SM_PARAMETERS "ObjectParameter")
ORLIN_CLASS(Quarn::StateMachine::Parameters::SceneNodeParameter, SM_PARAMETERS "SceneNodeParameter")
ORLIN_CLASS(Quarn::StateMachine::Parameters::InstanceParameter, SM_PARAMETERS "InstanceParameter")
ORLIN_CLASS(Quarn::StateMachine::Parameters::TriggerParameter, SM_PARAMETERS "TriggerParameter")
#undef SM_PARAMETERS

namespace Quarn::StateMachine::Parameters {

void AbstractParameter::Reflect(engine::ClassBuilder<AbstractParameter>& b) {
  ORLIN_PROTECTED_FIELDS(b, parameter, constant)
}
// The value member lives in the ConstantParameter template, which is not registered itself, so
// each concrete wrapper has to list it.
void BoolParameter::Reflect(engine::ClassBuilder<BoolParameter>& b) {
  ORLIN_PROTECTED_FIELDS(b, value)
}
void IntParameter::Reflect(engine::ClassBuilder<IntParameter>& b) {
  ORLIN_PROTECTED_FIELDS(b, value)
}
void FloatParameter::Reflect(engine::ClassBuilder<FloatParameter>& b) {
  ORLIN_PROTECTED_FIELDS(b, value)
}
void StringParameter::Reflect(engine::ClassBuilder<StringParameter>& b) {
  ORLIN_PROTECTED_FIELDS(b, value)
}
void Vector2Parameter::Reflect(engine::ClassBuilder<Vector2Parameter>& b) {
  ORLIN_PROTECTED_FIELDS(b, value)
}
void Vector3Parameter::Reflect(engine::ClassBuilder<Vector3Parameter>& b) {
  ORLIN_PROTECTED_FIELDS(b, value)
}
void QuaternionParameter::Reflect(engine::ClassBuilder<QuaternionParameter>& b) {
  ORLIN_PROTECTED_FIELDS(b, value)
}
void ColorParameter::Reflect(engine::ClassBuilder<ColorParameter>& b) {
  ORLIN_PROTECTED_FIELDS(b, value)
}
// Uses the private form because this class declares its value itself, outside ConstantParameter,
// as SceneNodeParameter does.
void ObjectParameter::Reflect(engine::ClassBuilder<ObjectParameter>& b) {
  ORLIN_PRIVATE_FIELDS(b, value)
}
void SceneNodeParameter::Reflect(engine::ClassBuilder<SceneNodeParameter>& b) {
  ORLIN_PRIVATE_FIELDS(b, value)
}
// This wrapper and the trigger declare no fields of their own; their state is the inherited
// reference and flag.
void InstanceParameter::Reflect(engine::ClassBuilder<InstanceParameter>&) {}
void TriggerParameter::Reflect(engine::ClassBuilder<TriggerParameter>&) {}

// Not virtual: wrappers that declare their own ToString hide this one, so the static type of the
// caller's expression decides which runs.
std::string AbstractParameter::ToString() const {
  if (SerializedParameter* p = Bound()) return p->ToString();
  return "Quarn.StateMachine.Parameters.AbstractParameter";
}

// Default stream formatting keeps six significant digits and drops trailing zeros: 0.5 gives
// "0.5", where std::to_string would give "0.500000".
std::string FloatParameter::ToString() const {
  std::ostringstream text;
  text << Value();
  return text.str();
}

std::string ObjectParameter::ToString() const {
  engine::Object* object = Value();
  return object ? object->ToString() : "null";
}

// The cast gives null both for an empty slot and for an object of another class. A bound wrapper
// then returns that null and does not fall back to its constant.
engine::SceneNode* SceneNodeParameter::Value() const {
  if (SerializedParameter* p = Bound()) return dynamic_cast<engine::SceneNode*>(p->ObjectValue());
  return value.Get();
}

std::string SceneNodeParameter::ToString() const {
  engine::SceneNode* node = Value();
  return node ? node->ToString() : "null";
}

}  // namespace Quarn::StateMachine::Parameters
