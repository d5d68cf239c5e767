/*
 * Evaluates "a op b" for ints, floats and optional texts. All three end in one template; ordered
 * text comparison first reduces the pair to a sign and then compares that sign with zero.
 */
#include "statemachine/conditions/comparer.h"

#include "engine/runtime/culture.h"

namespace Quarn::StateMachine {

namespace {

template <class T>
bool Compare(T a, T b, Comparer comparer) {
  switch (comparer) {
    case Comparer::NotEqual:
      return a != b;
    case Comparer::Equal:
      return a == b;
    case Comparer::Less:
      return a < b;
    case Comparer::LessOrEqual:
      return a <= b;
    case Comparer::Greater:
      return a > b;
    case Comparer::GreaterOrEqual:
      return a >= b;
  }
  // Reached only by a value outside the enumerators, such as a stored 6.
  return false;
}

}  // namespace

bool StateMachineUtils::CompareInt(int a, int b, Comparer comparer) {
  return Compare(a, b, comparer);
}

bool StateMachineUtils::CompareFloat(float a, float b, Comparer comparer) {
  return Compare(a, b, comparer);
}

bool StateMachineUtils::CompareString(const std::optional<std::string>& a,
                                      const std::optional<std::string>& b, Comparer comparer) {
  if (comparer == Comparer::Equal || comparer == Comparer::NotEqual) {
    // Once both sides agree on having a value, testing a alone is enough before dereferencing
    // both.
    const bool equal = a.has_value() == b.has_value() && (!a || *a == *b);
    return comparer == Comparer::Equal ? equal : !equal;
  }
  // A missing text orders before every text and equals another missing one.
  int order = 0;
  // Missing against "x" gives 0 - 1 = -1, so Less holds; two missing texts give 0, so LessOrEqual
  // holds.
  if (!a || !b)
    order = (a ? 1 : 0) - (b ? 1 : 0);
  else
    order = engine::Compare(*a, *b);
  // Only the sign of order matters. Texts the culture ranks as equal satisfy LessOrEqual even if
  // they differ ordinally and Equal is false.
  return Compare(order, 0, comparer);
}

}  // namespace Quarn::StateMachine
