// The ordered comparisons of parameter conditions: a op b.
#pragma once

#include <optional>
#include <string>

#include "engine/core/type_registry.h"

namespace Quarn::StateMachine::Conditions {

enum class Comparer : int {
  NotEqual = 0,
  Equal = 1,
  Less = 2,
  LessOrEqual = 3,
  Greater = 4,
  GreaterOrEqual = 5,
};

}  // namespace Quarn::StateMachine::Conditions

namespace Quarn::StateMachine {

using Conditions::Comparer;

class StateMachineUtils {
 public:
  StateMachineUtils() = delete;

  // Exact: a NaN makes every operator false but NotEqual. Any other operator value is false.
  static bool CompareInt(int a, int b, Comparer comparer);
  static bool CompareFloat(float a, float b, Comparer comparer);
  // Equality is ordinal (none equals none); the ordered operators compare by the current
  // culture, a missing text ordering before every text (a missing first text included).
  static bool CompareString(const std::optional<std::string>& a,
                            const std::optional<std::string>& b, Comparer comparer);
};

}  // namespace Quarn::StateMachine

ORLIN_ENUM(Quarn::StateMachine::Conditions::Comparer, "Quarn.StateMachine.Conditions.Comparer")
