/*
 * Keeps the ordered parameter list of a state machine and gives typed access to the values by name
 * or by id. Lookups are linear searches through FindParameter that pass over empty and destroyed
 * entries. Positions in the list carry meaning: cloning copies it slot by slot and then uses the
 * index to move each wrapper in the cloned graph from an authored parameter to its copy. Saved
 * records and overrides are matched by name, and those without a match are ignored.
 */
#include "statemachine/model/state_machine_controller.h"

#include <algorithm>

#include "engine/assets/data_asset_copy.h"
#include "engine/core/exceptions.h"
#include "foundation/utilities/quarn_tools.h"
#include "statemachine/model/serialized_state_machine.h"

ORLIN_CLASS(Quarn::StateMachine::StateMachineController,
            "Quarn.StateMachine.StateMachineController")

namespace Quarn::StateMachine {

void StateMachineController::Reflect(engine::ClassBuilder<StateMachineController>& b){
    ORLIN_PROTECTED_FIELDS(b, parameterList)}

// Null when the graph is not a state machine, in which case the two collecting methods return an
// empty list.
SerializedStateMachine* StateMachineController::StateMachine() const {
  return dynamic_cast<SerializedStateMachine*>(Graph());
}

// The first live match wins. In a list of an empty slot followed by two parameters named Speed the
// result is 1, and the second Speed cannot be reached by name.
int StateMachineController::FindParameter(std::string_view name) const {
  for (std::size_t i = 0; i < parameterList.size(); ++i) {
    const auto& p = parameterList[i];
    if (p && !p->IsDestroyed() && p->GetName() == name) return static_cast<int>(i);
  }
  return -1;
}

// The id is compared with the parameter's hash and is not a position in the list, although the
// result is one.
int StateMachineController::FindParameter(int id) const {
  for (std::size_t i = 0; i < parameterList.size(); ++i) {
    const auto& p = parameterList[i];
    if (p && !p->IsDestroyed() && p->Hash() == id) return static_cast<int>(i);
  }
  return -1;
}

Parameters::SerializedParameter* StateMachineController::GetParameter(std::string_view name) const {
  // A miss hands -1 on to At(). The callers in this class test the result for null before using
  // it.
  return At(FindParameter(name));
}

Parameters::SerializedParameter* StateMachineController::GetParameterAt(int index) const {
  // An invalid index throws here, whereas GetSerializedParameter answers the same index with null.
  if (!ValidateParameterIndex(index)) throw engine::ArgumentOutOfRangeException("index");
  return parameterList[static_cast<std::size_t>(index)].get();
}

Parameters::SerializedParameter* StateMachineController::GetSerializedParameter(int index) const {
  return ValidateParameterIndex(index) ? parameterList[static_cast<std::size_t>(index)].get()
                                       : nullptr;
}

void StateMachineController::InitializeParameters(
    const std::vector<Parameters::ParameterRecord>& records) {
  // Records only set up parameters that exist already; an unknown name adds nothing to the list.
  for (const Parameters::ParameterRecord& record : records)
    if (SerializedParameter* p = GetParameter(record.name)) p->InitializeFromRecord(record);
}

std::vector<Parameters::SerializedParameter*> StateMachineController::FindParameters(
    const std::function<bool(SerializedParameter*)>& predicate) const {
  std::vector<SerializedParameter*> out;
  // The predicate is called in list order and only with live parameters, so it needs no null check
  // of its own.
  for (const auto& p : parameterList)
    if (p && !p->IsDestroyed() && predicate(p.get())) out.push_back(p.get());
  return out;
}

std::vector<Parameters::SerializedParameter*> StateMachineController::GetParameters(
    ParameterType type) const {
  return FindParameters([type](SerializedParameter* p) { return p->Type() == type; });
}

std::vector<Parameters::SerializedParameter*> StateMachineController::GetParameters() const {
  return FindParameters([](SerializedParameter*) { return true; });
}

void StateMachineController::AddParameter(std::shared_ptr<SerializedParameter> parameter) {
  // The controller is set before the pointer is moved away. Names are not compared with those in
  // the list, and a null parameter takes up a slot of its own.
  if (parameter) parameter->SetController(this);
  parameterList.push_back(std::move(parameter));
}

// Typed access: the setter of a miss does nothing, the getter gives the neutral value.
#define SM_TYPED_ACCESS(Kind, Type, Neutral, Setter, Getter)                                \
  void StateMachineController::Set##Kind(std::string_view name, Type value) {               \
    if (SerializedParameter* p = GetParameter(name)) p->Setter(std::move(value));           \
  }                                                                                         \
  void StateMachineController::Set##Kind(int id, Type value) {                              \
    if (SerializedParameter* p = At(FindParameter(id))) p->Setter(std::move(value));        \
  }                                                                                         \
  auto StateMachineController::Get##Kind(std::string_view name) const->std::decay_t<Type> { \
    SerializedParameter* p = GetParameter(name);                                            \
    return p ? p->Getter() : Neutral;                                                       \
  }                                                                                         \
  auto StateMachineController::Get##Kind(int id) const->std::decay_t<Type> {                \
    SerializedParameter* p = At(FindParameter(id));                                         \
    return p ? p->Getter() : Neutral;                                                       \
  }

// Each use defines four methods, a setter and a getter by name and by id. SetBool on a known name
// ends in SetBoolValue on that parameter, and GetBool on an unknown one gives false. The neutral
// quaternion is the identity rotation, since glm takes w first. A caller cannot tell a miss from a
// parameter that happens to hold the neutral value. Getters return by value even where the setter
// takes a reference.
SM_TYPED_ACCESS(Bool, bool, false, SetBoolValue, BoolValue)
SM_TYPED_ACCESS(Float, float, 0.0f, SetFloatValue, FloatValue)
SM_TYPED_ACCESS(Int, int, 0, SetIntValue, IntValue)
SM_TYPED_ACCESS(String, std::string, std::string(), SetStringValue, StringValue)
SM_TYPED_ACCESS(Vector2, const glm::vec2&, glm::vec2(0.0f), SetVector2Value, Vector2Value)
SM_TYPED_ACCESS(Vector3, const glm::vec3&, glm::vec3(0.0f), SetVector3Value, Vector3Value)
SM_TYPED_ACCESS(Quaternion, const glm::quat&, glm::quat(1.0f, 0.0f, 0.0f, 0.0f), SetQuaternionValue,
                QuaternionValue)
SM_TYPED_ACCESS(Color, const glm::vec4&, glm::vec4(0.0f, 0.0f, 0.0f, 1.0f), SetColorValue,
                ColorValue)
SM_TYPED_ACCESS(Object, engine::Object*, nullptr, SetObjectValue, ObjectValue)
SM_TYPED_ACCESS(Instance, Parameters::InstanceValue, nullptr, SetInstanceValue, GetInstanceValue)
#undef SM_TYPED_ACCESS

void StateMachineController::SetTrigger(std::string_view name) {
  // A trigger is raised by writing true to its parameter like any bool, so an unknown name does
  // nothing here either.
  SetBool(name, true);
}

void StateMachineController::SetTrigger(int id) {
  SetBool(id, true);
}

// The pointers refer to wrappers inside the graph's actions and conditions and are usable only as
// long as those objects live.
std::vector<Parameters::AbstractParameter*> StateMachineController::CollectObjectsUsingParameters()
    const {
  std::vector<Parameters::AbstractParameter*> list;
  if (SerializedStateMachine* machine = StateMachine())
    machine->CollectObjectsUsingParameters(list);
  return list;
}

std::vector<engine::Object*> StateMachineController::CollectObjectsUsingParameter(
    std::string_view name) const {
  std::vector<engine::Object*> list;
  if (SerializedStateMachine* machine = StateMachine())
    machine->CollectObjectsUsingParameter(name, list);
  return list;
}

void StateMachineController::ApplyParameterOverrides(
    const std::vector<Parameters::ParameterOverride>& overrides) {
  for (const Parameters::ParameterOverride& o : overrides) {
    // Overrides are applied in list order, so of two enabled ones for the same parameter the later
    // is applied last.
    if (!o.Enabled()) continue;
    if (SerializedParameter* p = GetParameter(o.ParameterName())) o.ApplyTo(*p);
  }
}

void StateMachineController::OnInvalidateController(StateMachineController* controller) {
  // The null test has to come first, as the other two read the controller. A controller without a
  // listener is passed over silently.
  if (controller && !controller->IsDestroyed() && controller->OnControllerDirty)
    controller->OnControllerDirty();
}

void StateMachineController::OnInvalidateParameterName(StateMachineController* controller,
                                                       const std::string& oldName,
                                                       const std::string& newName) {
  if (controller && !controller->IsDestroyed() && controller->OnParameterRenamed)
    controller->OnParameterRenamed(oldName, newName);
}

// The order of the three stages matters: the graph is cloned first, the parameters next, and the
// wrappers are re-pointed last, because that step needs both the cloned graph and the finished
// parameter list.
std::shared_ptr<Graphs::GraphController> StateMachineController::Instantiate(
    engine::HideFlags hideFlags) {
  // The graph tree (states clone their actions, transitions their conditions on the way).
  std::shared_ptr<Graphs::GraphController> graphCopy = InstantiateGraph(hideFlags);
  auto copy = std::dynamic_pointer_cast<StateMachineController>(graphCopy);
  if (!copy) return graphCopy;
  // The clone starts without a runtime, and its list is emptied because the loop below rebuilds it
  // from the authored parameters.
  copy->runtime_ = nullptr;
  copy->parameterList.clear();
  for (const auto& authored : parameterList) {
    // An empty entry stays empty, so that positions keep matching.
    std::shared_ptr<SerializedParameter> parameter =
        authored ? engine::CopyAsset(*authored) : nullptr;
    if (!parameter) {
      copy->parameterList.push_back(nullptr);
      continue;
    }
    parameter->SetName(authored->GetName());
    // Set explicitly because OnEnable adopts only parameters that have no controller yet.
    parameter->SetController(copy.get());
    parameter->SetHideFlags(hideFlags);
    copy->parameterList.push_back(std::move(parameter));
  }
  // Every wrapper of the clone still refers to an authored parameter (or to none, or to a
  // parameter of some other controller): re-pointed by position in the authored list.
  for (Parameters::AbstractParameter* wrapper : copy->CollectObjectsUsingParameters()) {
    SerializedParameter* bound = wrapper->Parameter();
    if (!bound) continue;
    // With an authored list of A, an empty slot and B, a wrapper bound to B is found at index 2
    // and moved to slot 2 of the clone, which holds the copy of B. Had the empty slot been
    // dropped, index 2 would be past the end. If copying B failed, slot 2 is null and the wrapper
    // ends up with no parameter.
    const auto at = std::find_if(parameterList.begin(), parameterList.end(),
                                 [bound](const auto& p) { return p.get() == bound; });
    // A parameter that is not in the authored list has no counterpart in the clone, so its wrapper
    // keeps the binding it has.
    if (at == parameterList.end()) continue;
    const auto index = static_cast<std::size_t>(at - parameterList.begin());
    if (index < copy->parameterList.size()) wrapper->SetParameter(copy->parameterList[index].get());
  }
  return copy;
}

void StateMachineController::OnEnable() {
  // Parameters and the machine read from scene data belong to this controller (a copy's
  // entries still belong to the authored one until it replaces them).
  for (const auto& p : parameterList)
    if (p && !p->OwningController()) p->SetController(this);
  // The graph is adopted on the same terms as the parameters: one that already has a controller is
  // left with it.
  if (rootGraph && !rootGraph->Controller()) rootGraph->SetController(this);
}

void StateMachineController::OnDestroy() {
  // The parameters are destroyed before the base class tears down its own part of the controller.
  for (const auto& p : parameterList)
    if (p) QuarnTools::DestroyImmediate(p.get(), true);
  Graphs::GraphController::OnDestroy();
}

}  // namespace Quarn::StateMachine
