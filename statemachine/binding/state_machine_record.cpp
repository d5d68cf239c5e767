/*
 * Keeps a saveable copy of a machine's parameters and current state. The parameter list is the
 * real data; the two maps hold only positions in it, so every change to the list's layout must be
 * followed by rebuilding or clearing them. Before saving, the list is refilled from the controller
 * if there is one; after loading, the maps are rebuilt from the list. In between, setters write to
 * both sides and getters prefer the controller.
 */
#include "statemachine/binding/state_machine_record.h"

#include "engine/core/log.h"
#include "statemachine/parameters/serialized_parameter.h"

namespace Quarn::StateMachine {

using Parameters::ParameterRecord;
using Parameters::ParameterType;

// Uses the argument and not GetController, because a virtual call made here would not reach a
// derived override. A null controller gives an empty record.
AbstractStateMachineRecord::AbstractStateMachineRecord(StateMachineController* controller) {
  SynchronizeParameters(controller);
}

void AbstractStateMachineRecord::SetState(const SerializedState* state) {
  // Zero stands for no state, matching the field's initial value and Reset.
  currentStateUniqueHash = state ? state->GuidHash() : 0;
}

void AbstractStateMachineRecord::SynchronizeParameters(StateMachineController* controller) {
  parameters.clear();
  stringParameterDictionary.clear();
  intParameterDictionary.clear();
  // Tested after the clearing, so a null controller leaves an empty record instead of old values.
  if (!controller) return;
  for (int i = 0; i < controller->ParameterCount(); ++i) {
    Parameters::SerializedParameter* p = controller->GetSerializedParameter(i);
    if (!p) continue;
    const ParameterType t = p->Type();
    if (t == ParameterType::Object || t == ParameterType::SceneNode || t == ParameterType::Instance)
      continue;
    // Skipped parameters leave no gap, so positions can differ from the controller's: with Int,
    // Object, Bool, the Bool is at 2 there but at 1 here.
    parameters.emplace_back(*p);
  }
  // Must come after the loop, since positions are final only once the list is complete.
  RebuildLookups();
}

void AbstractStateMachineRecord::RebuildLookups() {
  stringParameterDictionary.clear();
  intParameterDictionary.clear();
  for (std::size_t i = 0; i < parameters.size(); ++i) {
    // Positions are stored because pointers would dangle when the vector reallocates. If two
    // parameters share a name or hash, the later one wins in that map.
    stringParameterDictionary[parameters[i].name] = i;
    intParameterDictionary[parameters[i].hash] = i;
  }
}

// The pointer is valid only until the list is next rebuilt or cleared, which saving also does when
// there is a controller; the same holds for both FindParameter overloads.
ParameterRecord* AbstractStateMachineRecord::GetParameterAt(int index) {
  if (index < 0 || static_cast<std::size_t>(index) >= parameters.size()) return nullptr;
  return &parameters[static_cast<std::size_t>(index)];
}

ParameterRecord* AbstractStateMachineRecord::FindParameter(std::string_view name) {
  // The map's transparent comparator lets a string_view be looked up without building a string.
  auto it = stringParameterDictionary.find(name);
  if (it == stringParameterDictionary.end() || it->second >= parameters.size()) {
    engine::Debug::LogWarning("Parameter: " + std::string(name) + " cannot be found!");
    return nullptr;
  }
  return &parameters[it->second];
}

ParameterRecord* AbstractStateMachineRecord::FindParameter(int hash) {
  auto it = intParameterDictionary.find(hash);
  if (it == intParameterDictionary.end() || it->second >= parameters.size()) {
    engine::Debug::LogWarning("Parameter with hash: " + std::to_string(hash) + " cannot be found!");
    return nullptr;
  }
  return &parameters[it->second];
}

void AbstractStateMachineRecord::Reset() {
  currentStateUniqueHash = 0;
  parameters.clear();
  stringParameterDictionary.clear();
  intParameterDictionary.clear();
}

// Generates a setter and getter pair for each kind. The setter updates controller and record
// independently, so a name absent from the record logs a warning even if the controller took the
// value. The getter looks at the record only without a controller, and falls back to Neutral for
// an unknown name. The record's type is not checked: GetInt on a Bool entry returns its intValue
// field.
#define ORLIN_RECORD_ACCESS(Kind, Type, Field, Neutral, Wrap)                                    \
  void AbstractStateMachineRecord::Set##Kind(std::string_view name, Type v) {                    \
    if (StateMachineController* c = GetController()) c->Set##Kind(name, v);                      \
    if (ParameterRecord* r = FindParameter(name)) r->Field = Wrap(v);                            \
  }                                                                                              \
  auto AbstractStateMachineRecord::Get##Kind(std::string_view name)->std::remove_cvref_t<Type> { \
    if (StateMachineController* c = GetController()) return c->Get##Kind(name);                  \
    if (ParameterRecord* r = FindParameter(name)) return r->Field;                               \
    return Neutral;                                                                              \
  }
#define ORLIN_SAME(v) (v)
ORLIN_RECORD_ACCESS(Int, int, intValue, 0, ORLIN_SAME)
ORLIN_RECORD_ACCESS(Bool, bool, boolValue, false, ORLIN_SAME)
ORLIN_RECORD_ACCESS(Float, float, floatValue, 0.0f, ORLIN_SAME)
ORLIN_RECORD_ACCESS(String, const std::string&, stringValue, std::string(), ORLIN_SAME)
#undef ORLIN_SAME
#undef ORLIN_RECORD_ACCESS

void AbstractStateMachineRecord::SetVector3(std::string_view name, const glm::vec3& v) {
  if (StateMachineController* c = GetController()) c->SetVector3(name, v);
  if (ParameterRecord* r = FindParameter(name)) r->vector3Value = v;
}

glm::vec3 AbstractStateMachineRecord::GetVector3(std::string_view name) {
  // The controller's answer is final; the record is not consulted even if the name is unknown
  // there.
  if (StateMachineController* c = GetController()) return c->GetVector3(name);
  if (ParameterRecord* r = FindParameter(name)) return r->vector3Value;
  return glm::vec3(0.0f);
}

void AbstractStateMachineRecord::OnBeforeSerialize() {
  // Picks up values changed directly on the controller. The state hash is not refreshed here; it
  // comes from SetState alone. Without a controller the record is saved as it stands.
  if (StateMachineController* c = GetController()) SynchronizeParameters(c);
}

void AbstractStateMachineRecord::OnAfterDeserialize() {
  // The maps are not reflected, so after loading they do not match the list until this runs.
  RebuildLookups();
}

void AbstractStateMachineRecord::Reflect(engine::ClassBuilder<AbstractStateMachineRecord>& b) {
  ORLIN_PRIVATE_FIELDS(b, parameters, currentStateUniqueHash)
}

}  // namespace Quarn::StateMachine

ORLIN_CLASS(Quarn::StateMachine::AbstractStateMachineRecord,
            "Quarn.StateMachine.AbstractStateMachineRecord")
