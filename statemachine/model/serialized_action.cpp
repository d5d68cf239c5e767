/*
 * Supplies the behaviour that state actions share: the link to the owning state, cloning, and
 * parameter queries handed on to the walk over the action's fields. The controller is not stored
 * but reached through the parent, so an action without a parent has none.
 */
#include "statemachine/model/serialized_action.h"

#include "engine/assets/data_asset_copy.h"
#include "statemachine/model/serialized_state.h"
#include "statemachine/parameters/parameter_fields.h"

ORLIN_CLASS(Quarn::StateMachine::SerializedAction, "Quarn.StateMachine.SerializedAction")

namespace Quarn::StateMachine {

void SerializedAction::Reflect(engine::ClassBuilder<SerializedAction>& b) {
  ORLIN_PROTECTED_FIELDS(b, enabled, parent)
  b.NotSaved<&SerializedAction::parameterBindingFlags>("parameterBindingFlags", engine::kNotInScene,
                                                       engine::Access::Protected);
}

void SerializedAction::SetParent(SerializedState* state) {
  parent = state;
}

Graphs::GraphController* SerializedAction::Controller() const {
  SerializedState* state = parent.Get();
  return state ? state->Controller() : nullptr;
}

std::shared_ptr<SerializedAction> SerializedAction::Instantiate(SerializedState& state,
                                                                engine::HideFlags hideFlags) {
  // CopyAsset makes the copy, then the name, parent and flags are set by hand. The parent must be
  // the state passed in, since Controller() goes through it and would otherwise resolve to the
  // authored state's controller.
  std::shared_ptr<SerializedAction> copy = engine::CopyAsset(*this);
  if (!copy) return nullptr;
  copy->SetName(Name());
  copy->parent = &state;
  copy->SetHideFlags(hideFlags);
  return copy;
}

void SerializedAction::CollectObjectsUsingParameters(
    std::vector<Parameters::AbstractParameter*>& list) {
  Parameters::ParameterFields::Collect(*this, list);
}

bool SerializedAction::IsUsingParameter(std::string_view name) {
  return Parameters::ParameterFields::IsUsing(*this, name);
}

}  // namespace Quarn::StateMachine
