/*
 * Ties a state machine runtime to a component's life and lets game code drive it. On awake the
 * runtime is created, given the parameter overrides and then handed to a hook; from there the
 * engine's update passes are forwarded to it. Parameter access goes through RuntimeController, so
 * it works on the running machine when there is one. The rest keeps the override list in step with
 * the controller's parameters. SceneNodeRuntime supplies the controller and node, and can swap
 * controllers while running.
 */
#include "statemachine/binding/state_machine_runtime_behaviour.h"

#include <algorithm>

#include "engine/core/exceptions.h"
#include "engine/core/log.h"
#include "statemachine/parameters/serialized_parameter.h"

namespace Quarn::StateMachine {

void AbstractStateMachineRuntimeBehaviour::OnCachedAwake() {
  runtime = CreateRuntime();
  // Without a runtime the component stays idle: the hook is skipped, and updates and play controls
  // do nothing.
  if (!runtime) return;
  // Applied before the hook, because the hook may start the machine and its first state should
  // already see the overridden values.
  runtime->ApplyParameterOverrides(parameterOverrides);
  OnRuntimeCreated();
}

void AbstractStateMachineRuntimeBehaviour::OnDestroy() {
  // At quit the whole world goes at once; the clone goes with it.
  if (IsApplicationShuttingDown()) return;
  // Dispose runs while the object still exists; resetting then makes later calls on this component
  // do nothing.
  if (runtime) runtime->Dispose();
  runtime.reset();
}

void AbstractStateMachineRuntimeBehaviour::Update() {
  if (runtime) runtime->Update();
}
void AbstractStateMachineRuntimeBehaviour::FixedUpdate() {
  if (runtime) runtime->FixedUpdate();
}
void AbstractStateMachineRuntimeBehaviour::LateUpdate() {
  if (runtime) runtime->LateUpdate();
}

void AbstractStateMachineRuntimeBehaviour::Play() {
  if (runtime) runtime->Start(nullptr);
}
void AbstractStateMachineRuntimeBehaviour::Play(std::string_view stateName) {
  if (runtime) runtime->Play(stateName);
}
void AbstractStateMachineRuntimeBehaviour::Pause() {
  if (runtime) runtime->Pause();
}
void AbstractStateMachineRuntimeBehaviour::Continue() {
  if (runtime) runtime->Continue();
}
void AbstractStateMachineRuntimeBehaviour::Stop() {
  if (runtime) runtime->Stop();
}

// Generates a setter and getter pair for each kind. With no controller the setter drops the value
// and the getter returns Neutral; otherwise the name is passed on unchecked, so unknown names are
// the controller's concern.
#define ORLIN_FORWARD_PARAMETER(Kind, Type, Neutral)                                    \
  void AbstractStateMachineRuntimeBehaviour::Set##Kind(std::string_view name, Type v) { \
    if (StateMachineController* c = RuntimeController()) c->Set##Kind(name, v);         \
  }                                                                                     \
  auto AbstractStateMachineRuntimeBehaviour::Get##Kind(std::string_view name)           \
      const->std::remove_cvref_t<Type> {                                                \
    StateMachineController* c = RuntimeController();                                    \
    return c ? c->Get##Kind(name) : Neutral;                                            \
  }
ORLIN_FORWARD_PARAMETER(Bool, bool, false)
ORLIN_FORWARD_PARAMETER(Int, int, 0)
ORLIN_FORWARD_PARAMETER(Float, float, 0.0f)
ORLIN_FORWARD_PARAMETER(Vector2, const glm::vec2&, glm::vec2(0.0f))
ORLIN_FORWARD_PARAMETER(Vector3, const glm::vec3&, glm::vec3(0.0f))
ORLIN_FORWARD_PARAMETER(Quaternion, const glm::quat&, glm::quat(1, 0, 0, 0))
ORLIN_FORWARD_PARAMETER(Color, const glm::vec4&, glm::vec4(0, 0, 0, 1))
ORLIN_FORWARD_PARAMETER(Object, engine::Object*, nullptr)
#undef ORLIN_FORWARD_PARAMETER

void AbstractStateMachineRuntimeBehaviour::SetString(std::string_view name, std::string v) {
  // Taken by value so the text can be moved into the call instead of copied again.
  if (StateMachineController* c = RuntimeController()) c->SetString(name, std::move(v));
}
std::string AbstractStateMachineRuntimeBehaviour::GetString(std::string_view name) const {
  StateMachineController* c = RuntimeController();
  return c ? c->GetString(name) : std::string();
}
void AbstractStateMachineRuntimeBehaviour::SetTrigger(std::string_view name) {
  if (StateMachineController* c = RuntimeController()) c->SetTrigger(name);
}
void AbstractStateMachineRuntimeBehaviour::SetTrigger(int id) {
  if (StateMachineController* c = RuntimeController()) c->SetTrigger(id);
}
bool AbstractStateMachineRuntimeBehaviour::HasParameter(std::string_view name) const {
  StateMachineController* c = RuntimeController();
  // No controller counts as not having the parameter.
  return c && c->HasParameter(name);
}
bool AbstractStateMachineRuntimeBehaviour::HasParameter(int id) const {
  StateMachineController* c = RuntimeController();
  return c && c->HasParameter(id);
}

void AbstractStateMachineRuntimeBehaviour::GetOverrides(
    std::vector<Parameters::ParameterOverride>& list) const {
  // The caller's list is replaced, not extended. It receives copies, so editing them does not
  // change this component.
  list.clear();
  list.insert(list.end(), parameterOverrides.begin(), parameterOverrides.end());
}

void AbstractStateMachineRuntimeBehaviour::AddNewParameterOverride(
    Parameters::SerializedParameter& parameter) {
  // Appends without looking for an existing entry of the same name; the sync below searches first
  // and so adds no second one.
  parameterOverrides.emplace_back(parameter);
}

// Shared by the removal and the sync, so that both agree on which parameters may have an override:
// no triggers, no instances, nothing hidden.
bool AbstractStateMachineRuntimeBehaviour::CanOverrideParameter(
    const Parameters::SerializedParameter& parameter) {
  const Parameters::ParameterType t = parameter.Type();
  return t != Parameters::ParameterType::Trigger && t != Parameters::ParameterType::Instance &&
         !parameter.Hidden();
}

void AbstractStateMachineRuntimeBehaviour::RemoveAllInvalidParameterOverrides(
    StateMachineController& controller) {
  // Goes backwards so that erasing never shifts an entry still to be visited. With three entries
  // the body sees 2, 1, 0; erasing 1 moves only the already checked 2. An empty list never enters
  // the loop.
  for (std::size_t i = parameterOverrides.size(); i-- > 0;) {
    Parameters::SerializedParameter* p =
        controller.GetParameter(parameterOverrides[i].ParameterName());
    // The null test must come first, as the parameter may have been removed or renamed in the
    // controller.
    if (!p || !CanOverrideParameter(*p))
      parameterOverrides.erase(parameterOverrides.begin() + static_cast<std::ptrdiff_t>(i));
  }
}

// Brings the list in line with the controller: stale entries go, missing ones are added, disabled
// ones are refreshed, and enabled ones keep their own value. For example, if the controller's
// speed changes from 3 to 5, a disabled override is refreshed from the parameter while an enabled
// one set to 8 stays at 8.
void AbstractStateMachineRuntimeBehaviour::SyncParameterOverridesFromControllerParameters() {
  StateMachineController* controller = RuntimeController();
  if (!controller) {
    // With no controller, no override can be matched to a parameter, so enabled ones are dropped
    // too.
    parameterOverrides.clear();
    return;
  }
  // Done first, so the search below meets only entries whose parameter still exists and may be
  // overridden.
  RemoveAllInvalidParameterOverrides(*controller);
  for (Parameters::SerializedParameter* p : controller->GetParameters()) {
    if (!p || !CanOverrideParameter(*p)) continue;
    auto it = std::find_if(parameterOverrides.begin(), parameterOverrides.end(),
                           [&](const auto& o) { return o.ParameterName() == p->GetName(); });
    // Entries are matched by name, so a renamed parameter gets a fresh override and loses its old
    // one.
    if (it == parameterOverrides.end())
      parameterOverrides.emplace_back(*p);
    else if (!it->Enabled())
      it->FromStateMachineParameter(*p);
  }
}

void AbstractStateMachineRuntimeBehaviour::Reflect(
    engine::ClassBuilder<AbstractStateMachineRuntimeBehaviour>& b) {
  ORLIN_PROTECTED_FIELDS(b, parameterOverrides)
}

}  // namespace Quarn::StateMachine

namespace Quarn::SceneNodeStateMachine {

::Quarn::StateMachine::StateMachineController* SceneNodeRuntime::RuntimeController() const {
  // The running machine's controller comes first, so that parameter writes reach the machine being
  // played; the assigned asset answers only while there is none. The result is null when neither
  // is set.
  if (runtime && runtime->Controller()) return runtime->Controller();
  return controller.Get();
}

std::unique_ptr<::Quarn::StateMachine::StateMachineRuntime> SceneNodeRuntime::CreateRuntime() {
  SceneNodeController* asset = controller.Get();
  // A destroyed asset can still be referenced, so it is tested separately from null. Both cases
  // log an error and leave the component without a runtime.
  if (!asset || asset->IsDestroyed()) {
    engine::Debug::LogError("Missing controller assignment.");
    return nullptr;
  }
  return std::make_unique<::Quarn::SceneNodeStateMachine::Runtime>(asset, Node());
}

void SceneNodeRuntime::OnRuntimeCreated() {
  // After the overrides, so an override of "Self" is replaced by the node itself.
  if (auto* c = RuntimeController()) c->SetObject("Self", Node());
  // Started last, so the first state already finds "Self". The base calls this hook only after a
  // successful creation, so runtime is not null here.
  if (playOnAwake) runtime->Start(nullptr);
}

// Repeats the awake sequence for a new controller, but the start argument decides about playing
// and playOnAwake is ignored. The override list is kept and applied again as it is, without a sync
// to the new controller.
void SceneNodeRuntime::SetController(std::shared_ptr<SceneNodeController> value, bool start) {
  if (runtime) {
    // Stopped before being disposed, so the old machine ends while its runtime is still usable.
    runtime->Stop();
    runtime->Dispose();  // its clone would otherwise live on with nothing driving it
    runtime.reset();
  }
  // Must precede CreateRuntime, which reads this field.
  controller = std::move(value);
  runtime = CreateRuntime();
  // The new controller stays assigned even when no runtime could be made, so the old machine is
  // gone either way.
  if (!runtime) return;
  runtime->ApplyParameterOverrides(parameterOverrides);
  if (auto* c = RuntimeController()) c->SetObject("Self", Node());
  if (start) runtime->Start(nullptr);
}

void SceneNodeRuntime::Reflect(engine::ClassBuilder<SceneNodeRuntime>& b) {
  ORLIN_PRIVATE_FIELDS(b, controller, playOnAwake)
}

}  // namespace Quarn::SceneNodeStateMachine

ORLIN_CLASS(Quarn::StateMachine::AbstractStateMachineRuntimeBehaviour,
            "Quarn.StateMachine.AbstractStateMachineRuntimeBehaviour")
ORLIN_CLASS(Quarn::SceneNodeStateMachine::SceneNodeRuntime,
            "Quarn.SceneNodeStateMachine.SceneNodeRuntime")
