/*
 * Ties a condition to the object that holds it and gives access to the parameters it uses. One
 * engine reference to the holder serves every lookup: Parent and Controller cast it to the
 * interface they need on each call, and yield null when it is unset or of another kind. Parameter
 * walks are left to ParameterFields.
 */
#include "statemachine/conditions/serialized_condition.h"

#include "engine/assets/data_asset_copy.h"
#include "statemachine/parameters/parameter_fields.h"

ORLIN_CLASS(Quarn::StateMachine::Conditions::SerializedCondition,
            "Quarn.StateMachine.Conditions.SerializedCondition")

namespace Quarn::StateMachine::Conditions {

void SerializedCondition::Reflect(engine::ClassBuilder<SerializedCondition>& b) {
  ORLIN_PROTECTED_FIELDS(b, enabled, parent)
  b.NotSaved<&SerializedCondition::parameterBindingFlags>(
      "parameterBindingFlags", engine::kNotInScene, engine::Access::Protected);
}

IConditionalObject* SerializedCondition::Parent() const {
  return dynamic_cast<IConditionalObject*>(parent.Get());
}

void SerializedCondition::SetParent(engine::Object* holder) {
  parent = holder;
}

Graphs::GraphController* SerializedCondition::Controller() const {
  auto* holder = dynamic_cast<Graphs::IGraphObject*>(parent.Get());
  return holder ? holder->Controller() : nullptr;
}

std::shared_ptr<SerializedCondition> SerializedCondition::Instantiate(engine::Object& holder,
                                                                      engine::HideFlags hideFlags) {
  std::shared_ptr<SerializedCondition> copy = engine::CopyAsset(*this);
  // A failed copy is passed on as null, so the caller has to check the result.
  if (!copy) return nullptr;
  copy->SetName(Name());
  // Replaces whatever holder the copy came with, so that its Parent and Controller lead to the new
  // holder and not to the source's.
  copy->parent = &holder;
  copy->SetHideFlags(hideFlags);
  return copy;
}

void SerializedCondition::CollectObjectsUsingParameters(
    std::vector<Parameters::AbstractParameter*>& list) {
  Parameters::ParameterFields::Collect(*this, list);
}

bool SerializedCondition::IsUsingParameter(std::string_view name) {
  return Parameters::ParameterFields::IsUsing(*this, name);
}

}  // namespace Quarn::StateMachine::Conditions
