/*
 * Checks the object class an editor restriction asks for before storing it.
 */
#include "statemachine/parameters/parameter_attribute.h"

#include "engine/core/log.h"
#include "engine/core/object.h"

namespace Quarn::StateMachine::Parameters {

void ParameterAttribute::SetClassType(const engine::ClassInfo* value) {
  // Null skips the check, as there is no class to query or name.
  if (value && !value->IsSubclassOf(engine::ClassOf<engine::Object>())) {
    engine::Debug::LogError("The class type '" + value->FullName() +
                            "' must derive from Engine.Object");
    return;
  }
  classType = value;
}

}  // namespace Quarn::StateMachine::Parameters
