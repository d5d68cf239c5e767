// The state-machine controller: a graph controller whose root graph is a state machine, with
// its ordered list of parameters. Typed access by name or id never fails: a miss makes a setter
// do nothing and a getter give the kind's neutral value. The parameter's own kind is not
// compared with the accessor's.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "statemachine/graphs/graph_controller.h"
#include "statemachine/model/state_machine_interfaces.h"
#include "statemachine/parameters/abstract_parameter.h"
#include "statemachine/parameters/parameter_override.h"
#include "statemachine/parameters/parameter_record.h"

namespace Quarn::StateMachine {

class StateMachineController : public Graphs::GraphController {
 public:
  using SerializedParameter = Parameters::SerializedParameter;
  using ParameterType = Parameters::ParameterType;

  // Editor notifications.
  std::function<void(SerializedParameter*)> OnRemovedParameter;
  std::function<void(const std::string&, const std::string&)> OnParameterRenamed;
  std::function<void()> OnControllerDirty;

  SerializedStateMachine* StateMachine() const;
  IStateMachineRuntime* Runtime() const { return runtime_; }
  void SetRuntime(IStateMachineRuntime* runtime) { runtime_ = runtime; }

  int ParameterCount() const { return static_cast<int>(parameterList.size()); }
  SerializedParameter* GetParameter(std::string_view name) const;
  // The index must lie in the list (ArgumentOutOfRangeException otherwise).
  SerializedParameter* GetParameterAt(int index) const;
  bool ValidateParameterIndex(int index) const { return index >= 0 && index < ParameterCount(); }
  // Loads each record into the parameter of its name, when there is one.
  void InitializeParameters(const std::vector<Parameters::ParameterRecord>& records);
  std::vector<SerializedParameter*> GetParameters(ParameterType type) const;
  std::vector<SerializedParameter*> GetParameters() const;
  std::vector<SerializedParameter*> FindParameters(
      const std::function<bool(SerializedParameter*)>& predicate) const;
  // Null outside the list.
  SerializedParameter* GetSerializedParameter(int index) const;
  bool HasParameter(std::string_view name) const { return FindParameter(name) != -1; }
  bool HasParameter(int id) const { return FindParameter(id) != -1; }
  int FindParameter(std::string_view name) const;
  int FindParameter(int id) const;
  // Authoring: appends a parameter owned by this controller.
  void AddParameter(std::shared_ptr<SerializedParameter> parameter);

  void SetBool(std::string_view name, bool value);
  void SetBool(int id, bool value);
  bool GetBool(std::string_view name) const;
  bool GetBool(int id) const;
  void SetFloat(std::string_view name, float value);
  void SetFloat(int id, float value);
  float GetFloat(std::string_view name) const;
  float GetFloat(int id) const;
  void SetInt(std::string_view name, int value);
  void SetInt(int id, int value);
  int GetInt(std::string_view name) const;
  int GetInt(int id) const;
  // Writes true to the parameter's bool slot.
  void SetTrigger(std::string_view name);
  void SetTrigger(int id);
  void SetString(std::string_view name, std::string value);
  void SetString(int id, std::string value);
  std::string GetString(std::string_view name) const;
  std::string GetString(int id) const;
  void SetVector2(std::string_view name, const glm::vec2& value);
  void SetVector2(int id, const glm::vec2& value);
  glm::vec2 GetVector2(std::string_view name) const;
  glm::vec2 GetVector2(int id) const;
  void SetVector3(std::string_view name, const glm::vec3& value);
  void SetVector3(int id, const glm::vec3& value);
  glm::vec3 GetVector3(std::string_view name) const;
  glm::vec3 GetVector3(int id) const;
  void SetQuaternion(std::string_view name, const glm::quat& value);
  void SetQuaternion(int id, const glm::quat& value);
  glm::quat GetQuaternion(std::string_view name) const;
  glm::quat GetQuaternion(int id) const;
  void SetColor(std::string_view name, const glm::vec4& value);
  void SetColor(int id, const glm::vec4& value);
  glm::vec4 GetColor(std::string_view name) const;
  glm::vec4 GetColor(int id) const;
  void SetObject(std::string_view name, engine::Object* value);
  void SetObject(int id, engine::Object* value);
  engine::Object* GetObject(std::string_view name) const;
  engine::Object* GetObject(int id) const;
  void SetInstance(std::string_view name, Parameters::InstanceValue value);
  void SetInstance(int id, Parameters::InstanceValue value);
  Parameters::InstanceValue GetInstance(std::string_view name) const;
  Parameters::InstanceValue GetInstance(int id) const;

  // Every parameter wrapper used in the machine.
  std::vector<Parameters::AbstractParameter*> CollectObjectsUsingParameters() const;
  // The transitions and states that use the named parameter.
  std::vector<engine::Object*> CollectObjectsUsingParameter(std::string_view name) const;
  // Writes the enabled overrides into the parameters of their names (every slot but the
  // instance); overrides that are disabled or name no parameter are skipped.
  void ApplyParameterOverrides(const std::vector<Parameters::ParameterOverride>& overrides);

  // Raise the editor notifications when the controller is present and has a subscriber.
  static void OnInvalidateController(StateMachineController* controller);
  static void OnInvalidateParameterName(StateMachineController* controller,
                                        const std::string& oldName, const std::string& newName);

  // The clone a runtime works on: the graph tree, each state's actions and each transition's
  // conditions, copies of the parameters, and every wrapper re-pointed to the copy's parameter
  // at the same position.
  std::shared_ptr<Graphs::GraphController> Instantiate(engine::HideFlags hideFlags) override;

  void OnEnable() override;

  ORLIN_REFLECT(StateMachineController);

 protected:
  StateMachineController() = default;
  void OnDestroy() override;

  std::vector<std::shared_ptr<SerializedParameter>> parameterList;

 private:
  SerializedParameter* At(int index) const {
    return index < 0 ? nullptr : parameterList[static_cast<std::size_t>(index)].get();
  }
  IStateMachineRuntime* runtime_ = nullptr;
};

}  // namespace Quarn::StateMachine

ORLIN_DECLARE_TYPE(Quarn::StateMachine::StateMachineController)
