/*
 * Finds the scene-node runtime from inside a state graph, and registers how scene-node controllers
 * are loaded by resource path. Both GetRuntime lookups follow parent links up to a controller, ask
 * it for its runtime and narrow that by dynamic_cast, so a break anywhere in the chain gives null,
 * not a crash. The class registrations at the end tie each type to its serialized name.
 */
#include "statemachine/binding/scene_node_state_machine.h"

#include "engine/assets/asset_loaders.h"
#include "engine/assets/resources.h"

namespace Quarn::SceneNodeStateMachine {

namespace {
// Scene data names a controller by its resource path ("StateMachines/Demo").
std::shared_ptr<SceneNodeController> LoadController(const engine::AssetPath& path) {
  // Only the name is passed on below, so a path with a bundle or sub-asset part is refused, not
  // loaded as if that part were absent.
  if (!path.bundle.empty() || !path.sub.empty()) return nullptr;
  return engine::Resources::Load<SceneNodeController>(path.name);
}
// Initializing this constant is what performs the registration; its value is never read.
[[maybe_unused]] const bool g_controllerLoader = [] {
  engine::AssetLoaders::Register<SceneNodeController>(&LoadController);
  return true;
}();
}  // namespace

void SceneNodeController::Reflect(engine::ClassBuilder<SceneNodeController>& b){
    ORLIN_PRIVATE_FIELDS(b, id)}

Runtime* StateMachine::GetRuntime() const {
  // A dynamic_cast of null yields null, so a machine without a controller needs no check of its
  // own.
  auto* c = dynamic_cast<::Quarn::StateMachine::StateMachineController*>(Controller());
  return c ? dynamic_cast<Runtime*>(c->Runtime()) : nullptr;
}

// An action has no direct link to a controller, so the lookup climbs from action to state to
// machine.
Runtime* AbstractAction::GetRuntime() const {
  ::Quarn::StateMachine::SerializedState* state = Parent();
  ::Quarn::StateMachine::SerializedStateMachine* machine =
      state ? state->ParentStateMachine() : nullptr;
  auto* c =
      machine ? dynamic_cast<::Quarn::StateMachine::StateMachineController*>(machine->Controller())
              : nullptr;
  return c ? dynamic_cast<Runtime*>(c->Runtime()) : nullptr;
}

}  // namespace Quarn::SceneNodeStateMachine

ORLIN_CLASS(Quarn::SceneNodeStateMachine::SceneNodeController,
            "Quarn.SceneNodeStateMachine.SceneNodeController")
ORLIN_CLASS(Quarn::SceneNodeStateMachine::StateMachine, "Quarn.SceneNodeStateMachine.StateMachine")
ORLIN_CLASS(Quarn::SceneNodeStateMachine::State, "Quarn.SceneNodeStateMachine.State")
ORLIN_CLASS(Quarn::SceneNodeStateMachine::Transition, "Quarn.SceneNodeStateMachine.Transition")
ORLIN_CLASS(Quarn::SceneNodeStateMachine::AbstractAction,
            "Quarn.SceneNodeStateMachine.AbstractAction")
ORLIN_CLASS(Quarn::SceneNodeStateMachine::AbstractCondition,
            "Quarn.SceneNodeStateMachine.AbstractCondition")
