/*
 * Answers the yes-or-no questions of conditions that need only the clock and their own parameters.
 * Validate reads the parameter wrappers anew on each call, so a changed parameter counts from the
 * next test; only the exit-time deadline is kept between calls. Ints, floats and strings pass
 * their comparer to StateMachineUtils, while the other types here reduce the question to one bool
 * and match it with `equals`, so that false turns the answer round. ExitTime depends on
 * OnStateEntered running before Validate, because entry sets the deadline.
 */
#include "statemachine/conditions/core_conditions.h"

#include <glm/geometric.hpp>
#include <glm/gtc/quaternion.hpp>

#include "engine/core/time.h"

#define SM_CONDITIONS "Quarn.StateMachine.Conditions."
// Adjacent string literals join, so CompareInt is registered as
// "Quarn.StateMachine.Conditions.Parameter.CompareInt". This macro expands the one above where it
// is used, so both must stay defined until the last registration.
#define SM_PARAMETER_CONDITIONS SM_CONDITIONS "Parameter."
ORLIN_CLASS(Quarn::StateMachine::Conditions::ExitTime, SM_CONDITIONS "ExitTime")
ORLIN_CLASS(Quarn::StateMachine::Conditions::AbstractParameterCondition,
            SM_PARAMETER_CONDITIONS "AbstractParameterCondition")
ORLIN_CLASS(Quarn::StateMachine::Conditions::TriggerCondition,
            SM_PARAMETER_CONDITIONS "TriggerCondition")
ORLIN_CLASS(Quarn::StateMachine::Conditions::CompareBool, SM_PARAMETER_CONDITIONS "CompareBool")
ORLIN_CLASS(Quarn::StateMachine::Conditions::CompareInt, SM_PARAMETER_CONDITIONS "CompareInt")
ORLIN_CLASS(Quarn::StateMachine::Conditions::CompareFloat, SM_PARAMETER_CONDITIONS "CompareFloat")
ORLIN_CLASS(Quarn::StateMachine::Conditions::CompareString, SM_PARAMETER_CONDITIONS "CompareString")
ORLIN_CLASS(Quarn::StateMachine::Conditions::CompareVector2,
            SM_PARAMETER_CONDITIONS "CompareVector2")
ORLIN_CLASS(Quarn::StateMachine::Conditions::CompareVector3,
            SM_PARAMETER_CONDITIONS "CompareVector3")
ORLIN_CLASS(Quarn::StateMachine::Conditions::CompareQuaternion,
            SM_PARAMETER_CONDITIONS "CompareQuaternion")
ORLIN_CLASS(Quarn::StateMachine::Conditions::CompareColor, SM_PARAMETER_CONDITIONS "CompareColor")
ORLIN_CLASS(Quarn::StateMachine::Conditions::CompareObject, SM_PARAMETER_CONDITIONS "CompareObject")
ORLIN_CLASS(Quarn::StateMachine::Conditions::CompareInstance,
            SM_PARAMETER_CONDITIONS "CompareInstance")
#undef SM_PARAMETER_CONDITIONS
#undef SM_CONDITIONS

namespace Quarn::StateMachine::Conditions {

void ExitTime::Reflect(engine::ClassBuilder<ExitTime>& b) {
  // Only the two inputs are listed as ordinary fields. The deadline is a clock reading worked out
  // on entry, so it is registered separately as not saved.
  ORLIN_FIELDS(b, time, unscaled)
  b.NotSaved<&ExitTime::exitTime>("exitTime", engine::kNotInScene);
}
void AbstractParameterCondition::Reflect(engine::ClassBuilder<AbstractParameterCondition>&) {}
void TriggerCondition::Reflect(engine::ClassBuilder<TriggerCondition>& b) {
  ORLIN_FIELDS(b, parameter)
}
void CompareBool::Reflect(engine::ClassBuilder<CompareBool>& b) {
  ORLIN_FIELDS(b, parameter, equals)
}
void CompareInt::Reflect(engine::ClassBuilder<CompareInt>& b) {
  ORLIN_FIELDS(b, parameterA, parameterB, comparer)
}
void CompareFloat::Reflect(engine::ClassBuilder<CompareFloat>& b) {
  ORLIN_FIELDS(b, parameterA, parameterB, comparer)
}
void CompareString::Reflect(engine::ClassBuilder<CompareString>& b) {
  ORLIN_FIELDS(b, parameterA, parameterB, comparer)
}
void CompareVector2::Reflect(engine::ClassBuilder<CompareVector2>& b) {
  ORLIN_FIELDS(b, parameterA, parameterB, equals)
}
void CompareVector3::Reflect(engine::ClassBuilder<CompareVector3>& b) {
  ORLIN_FIELDS(b, parameterA, parameterB, equals)
}
void CompareQuaternion::Reflect(engine::ClassBuilder<CompareQuaternion>& b) {
  ORLIN_FIELDS(b, parameterA, parameterB, equals)
}
void CompareColor::Reflect(engine::ClassBuilder<CompareColor>& b) {
  ORLIN_FIELDS(b, parameterA, parameterB, equals)
}
void CompareObject::Reflect(engine::ClassBuilder<CompareObject>& b) {
  ORLIN_FIELDS(b, parameterA, parameterB, equals)
}
void CompareInstance::Reflect(engine::ClassBuilder<CompareInstance>& b) {
  ORLIN_FIELDS(b, parameterA, parameterB, equals)
}

namespace {

// The deadline and the test both read the clock through here, so they are rounded alike. Single
// precision grows coarser with the reading: from 131072 seconds on, neighbouring values are 1/64
// second apart.
float Now(bool unscaled) {
  return static_cast<float>(unscaled ? engine::Time::UnscaledTime()
                                     : engine::Time::TimeSinceStart());
}

// Whether (A equals B, within the squared-distance tolerance) is the same as `equals`.
template <class V>
bool WithinTolerance(const V& a, const V& b, bool equals) {
  // Comparing the squared length avoids a square root. Vectors 1e-6 apart on one axis give about
  // 1e-12, below the tolerance of about 1e-10, and count as equal; 1e-4 apart gives about 1e-8 and
  // counts as different, which holds only when `equals` is false.
  const V d = a - b;
  return (glm::dot(d, d) < kSquaredDistanceTolerance) == equals;
}

}  // namespace

void ExitTime::OnStateEntered() {
  // The duration is read once, here: with `time` 2 and entry at 10 the deadline is 12, and a later
  // change of `time` waits for the next entry.
  exitTime = time.Value() + Now(unscaled.Value());
}

bool ExitTime::Validate() {
  // The bound is inclusive, so a deadline of 12 holds at exactly 12, and a `time` of 0 holds at
  // once after entry.
  return Now(unscaled.Value()) >= exitTime;
}

bool CompareInt::Validate() {
  return StateMachineUtils::CompareInt(parameterA.Value(), parameterB.Value(), comparer);
}

bool CompareFloat::Validate() {
  // The tolerance constants of this library are not applied to floats here; how close values are
  // treated is up to the helper.
  return StateMachineUtils::CompareFloat(parameterA.Value(), parameterB.Value(), comparer);
}

bool CompareString::Validate() {
  return StateMachineUtils::CompareString(parameterA.Value(), parameterB.Value(), comparer);
}

bool CompareVector2::Validate() {
  return WithinTolerance(parameterA.Value(), parameterB.Value(), equals.Value());
}

bool CompareVector3::Validate() {
  return WithinTolerance(parameterA.Value(), parameterB.Value(), equals.Value());
}

// The distance runs over all the components of the colour, so a difference in alpha alone can make
// two colours unequal.
bool CompareColor::Validate() {
  return WithinTolerance(parameterA.Value(), parameterB.Value(), equals.Value());
}

bool CompareQuaternion::Validate() {
  // For unit quaternions the dot product is the cosine of half the angle between them, so this
  // limit accepts rotations up to roughly 0.16 degrees apart. Inputs of another length would scale
  // the product and shift that limit.
  const bool same = glm::dot(parameterA.Value(), parameterB.Value()) > kQuaternionDotTolerance;
  return same == equals.Value();
}

bool CompareObject::Validate() {
  // Engine equality: the same object, or both absent (none or destroyed).
  return (parameterA.Value() == parameterB.Value()) == equals.Value();
}

bool CompareInstance::Validate() {
  // Compares the addresses held, not the contents: two separate instances with equal data differ,
  // and two empty parameters are equal.
  return (parameterA.Value().get() == parameterB.Value().get()) == equals.Value();
}

}  // namespace Quarn::StateMachine::Conditions
