// The save record of a running machine: its current state (by GUID hash) and its parameter
// values, with lookups by name and by hash rebuilt after loading. Typed setters write the
// controller (when the record has one) and the record; getters read the controller, else the
// record. Concrete records say which controller they mirror.
#pragma once

#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "foundation/serialization/serialized_unique.h"
#include "statemachine/model/serialized_state.h"
#include "statemachine/model/state_machine_controller.h"
#include "statemachine/parameters/parameter_record.h"

namespace Quarn::StateMachine {

class AbstractStateMachineRecord : public Database::SerializedUnique {
 public:
  explicit AbstractStateMachineRecord(StateMachineController* controller = nullptr);

  int CurrentStateUniqueHash() const { return currentStateUniqueHash; }
  std::vector<Parameters::ParameterRecord> Parameters() const { return parameters; }
  virtual void SetState(const SerializedState* state);
  // Rebuilds the records from the controller (object, scene-node and instance parameters are
  // not saved).
  void SynchronizeParameters(StateMachineController* controller);
  Parameters::ParameterRecord* GetParameterAt(int index);
  Parameters::ParameterRecord* FindParameter(std::string_view name);
  Parameters::ParameterRecord* FindParameter(int hash);
  // No state and no parameters; the lookups are emptied too (they would hand out stale
  // records).
  virtual void Reset();
  virtual StateMachineController* GetController() { return nullptr; }

  void SetInt(std::string_view name, int v);
  int GetInt(std::string_view name);
  void SetBool(std::string_view name, bool v);
  bool GetBool(std::string_view name);
  void SetFloat(std::string_view name, float v);
  float GetFloat(std::string_view name);
  void SetString(std::string_view name, const std::string& v);
  std::string GetString(std::string_view name);
  void SetVector3(std::string_view name, const glm::vec3& v);
  glm::vec3 GetVector3(std::string_view name);

  // The object stream's hooks.
  void OnBeforeSerialize();
  void OnAfterDeserialize();

  ORLIN_REFLECT(AbstractStateMachineRecord);

 private:
  void RebuildLookups();

  std::vector<Parameters::ParameterRecord> parameters;
  int currentStateUniqueHash = 0;
  std::map<std::string, std::size_t, std::less<>> stringParameterDictionary;
  std::map<int, std::size_t> intParameterDictionary;
};

}  // namespace Quarn::StateMachine

ORLIN_DECLARE_TYPE(Quarn::StateMachine::AbstractStateMachineRecord)
