// The editor's restriction of a wrapper field of an action or condition: which forms it takes
// (a constant, a parameter reference or both), an object class it must hold, a help text and
// whether it is required. Read only by the authoring tool.
#pragma once

#include <string>

#include "engine/core/field_annotation.h"
#include "engine/core/type_registry.h"

namespace Quarn::StateMachine::Parameters {

class ParameterAttribute : public engine::PropertyAttribute {
 public:
  enum Type : int { ConstantValue = 1, ParameterReference = 2, All = -1 };
  enum class OptionalType : int { Default = 0, Optional = 1, Required = 2 };

  ParameterAttribute() = default;
  explicit ParameterAttribute(Type allowed) : allowedType(allowed) {}

  Type AllowedType() const { return allowedType; }
  void SetAllowedType(Type value) { allowedType = value; }
  const engine::ClassInfo* ClassType() const { return classType; }
  // Null clears it; a class that is not an engine object is refused with an error (kept as it
  // was).
  void SetClassType(const engine::ClassInfo* value);
  const std::string& Help() const { return help; }
  void SetHelp(std::string value) { help = std::move(value); }
  OptionalType Optional() const { return optional; }
  void SetOptional(OptionalType value) { optional = value; }

 private:
  Type allowedType = All;
  const engine::ClassInfo* classType = nullptr;
  std::string help;
  OptionalType optional = OptionalType::Default;
};

}  // namespace Quarn::StateMachine::Parameters
