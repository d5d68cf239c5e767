/*
 * Finds the parameter wrappers stored by value inside an engine object by walking its reflected
 * fields. The pointers it hands out point into that object, so they last no longer than it does.
 */
#include "statemachine/parameters/parameter_fields.h"

namespace Quarn::StateMachine::Parameters {

void ParameterFields::Collect(engine::Object& object, std::vector<AbstractParameter*>& list) {
  const engine::ClassInfo* cls = object.Class();
  if (!cls) return;
  const engine::ClassInfo& wrapper = engine::ClassOf<AbstractParameter>();
  // Field addresses are worked out from the complete object, because its engine::Object base may
  // sit at an offset inside it.
  void* self = dynamic_cast<void*>(&object);
  for (const engine::FieldInfo* field : cls->AllFields()) {
    if (field->type->kind != engine::TypeKind::Struct || !field->type->classInfo) continue;
    const engine::ClassInfo& fieldClass = field->type->classInfo();
    if (!fieldClass.IsSubclassOf(wrapper)) continue;
    // An inherited field is located from the class that declares it, so self is first moved to
    // that base.
    void* address = field->AddressIn(cls->Upcast(self, *field->owner));
    list.push_back(static_cast<AbstractParameter*>(fieldClass.Upcast(address, wrapper)));
  }
}

bool ParameterFields::IsUsing(engine::Object& object, std::string_view name) {
  std::vector<AbstractParameter*> wrappers;
  Collect(object, wrappers);
  for (AbstractParameter* w : wrappers) {
    SerializedParameter* p = w->Parameter();
    if (p && p->GetName() == name) return true;
  }
  return false;
}

}  // namespace Quarn::StateMachine::Parameters
