// The parameter wrappers an action or condition holds: every registered field of its class and
// of its base classes whose type is a wrapper.
#pragma once

#include <string_view>
#include <vector>

#include "statemachine/parameters/abstract_parameter.h"

namespace Quarn::StateMachine::Parameters {

class ParameterFields {
 public:
  ParameterFields() = delete;

  // Appends the wrappers of `object` (an engine object of a registered class) in field order.
  static void Collect(engine::Object& object, std::vector<AbstractParameter*>& list);
  // True when a wrapper of `object` refers to a present parameter named exactly `name`;
  // whether the wrapper is constant is not looked at.
  static bool IsUsing(engine::Object& object, std::string_view name);
};

}  // namespace Quarn::StateMachine::Parameters
