// Runs a state machine on a scene object. AbstractStateMachineRuntimeBehaviour makes a runtime
// when it is created, applies its parameter overrides, forwards the engine's frame, fixed-step
// and late passes and offers play controls and typed parameter access; it disposes of the
// runtime when destroyed. SceneNodeRuntime is the binding for a SceneNodeController on the
// component's own node: it stores that node in the parameter "Self" and plays on creation
// unless told otherwise.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/asset_ref.h"
#include "foundation/core/cached_scene_behaviour.h"
#include "statemachine/binding/scene_node_state_machine.h"
#include "statemachine/parameters/parameter_override.h"
#include "statemachine/runtime/state_machine_runtime.h"

namespace Quarn::StateMachine {

class AbstractStateMachineRuntimeBehaviour : public CachedSceneBehaviour {
 public:
  StateMachineRuntime* Runtime() const { return runtime.get(); }
  std::vector<Parameters::ParameterOverride>& ParameterOverrides() { return parameterOverrides; }
  // The controller whose parameters are read and written: the runtime's clone once there is
  // one, else the assigned asset.
  virtual StateMachineController* RuntimeController() const = 0;

  // Play controls; each does nothing without a runtime.
  void Play();
  void Play(std::string_view stateName);
  void Pause();
  void Continue();
  void Stop();

  bool HasParameter(std::string_view name) const;
  bool HasParameter(int id) const;
  void SetBool(std::string_view name, bool v);
  bool GetBool(std::string_view name) const;
  void SetInt(std::string_view name, int v);
  int GetInt(std::string_view name) const;
  void SetFloat(std::string_view name, float v);
  float GetFloat(std::string_view name) const;
  void SetString(std::string_view name, std::string v);
  std::string GetString(std::string_view name) const;
  void SetVector2(std::string_view name, const glm::vec2& v);
  glm::vec2 GetVector2(std::string_view name) const;
  void SetVector3(std::string_view name, const glm::vec3& v);
  glm::vec3 GetVector3(std::string_view name) const;
  void SetQuaternion(std::string_view name, const glm::quat& v);
  glm::quat GetQuaternion(std::string_view name) const;
  void SetColor(std::string_view name, const glm::vec4& v);
  glm::vec4 GetColor(std::string_view name) const;
  void SetObject(std::string_view name, engine::Object* v);
  engine::Object* GetObject(std::string_view name) const;
  void SetTrigger(std::string_view name);
  void SetTrigger(int id);

  // Override maintenance.
  void GetOverrides(std::vector<Parameters::ParameterOverride>& list) const;
  void ClearParameterOverrides() { parameterOverrides.clear(); }
  void AddNewParameterOverride(Parameters::SerializedParameter& parameter);
  static bool CanOverrideParameter(const Parameters::SerializedParameter& parameter);
  void SyncParameterOverridesFromControllerParameters();
  void RemoveAllInvalidParameterOverrides(StateMachineController& controller);

  void Update() override;
  void FixedUpdate() override;
  void LateUpdate() override;

  ORLIN_REFLECT(AbstractStateMachineRuntimeBehaviour);

 protected:
  AbstractStateMachineRuntimeBehaviour() = default;
  void OnCachedAwake() override;
  void OnDestroy() override;
  virtual std::unique_ptr<StateMachineRuntime> CreateRuntime() = 0;
  // After the runtime is made and the overrides applied.
  virtual void OnRuntimeCreated() {}

  std::vector<Parameters::ParameterOverride> parameterOverrides;
  std::unique_ptr<StateMachineRuntime> runtime;
};

}  // namespace Quarn::StateMachine

namespace Quarn::SceneNodeStateMachine {

class SceneNodeRuntime : public ::Quarn::StateMachine::AbstractStateMachineRuntimeBehaviour {
 public:
  ::Quarn::StateMachine::StateMachineController* RuntimeController() const override;
  SceneNodeController* ControllerAsset() const { return controller.Get(); }
  bool PlayOnAwake() const { return playOnAwake; }
  // Replaces the controller at run time: the running machine is stopped and disposed, a new
  // runtime made (overrides and "Self" applied) and started when `start` is true.
  void SetController(std::shared_ptr<SceneNodeController> value, bool start);

  ORLIN_REFLECT(SceneNodeRuntime);

 protected:
  std::unique_ptr<::Quarn::StateMachine::StateMachineRuntime> CreateRuntime() override;
  void OnRuntimeCreated() override;

 private:
  engine::AssetRef<SceneNodeController> controller;
  bool playOnAwake = true;
};

}  // namespace Quarn::SceneNodeStateMachine

ORLIN_DECLARE_TYPE(Quarn::StateMachine::AbstractStateMachineRuntimeBehaviour)
ORLIN_DECLARE_TYPE(Quarn::SceneNodeStateMachine::SceneNodeRuntime)
