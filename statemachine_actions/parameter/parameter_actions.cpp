/*
 * Registers the setter actions under their full names, which scene data gives as `$type`.
 */
#include "statemachine_actions/parameter/parameter_actions.h"

// The argument is both the alias and the end of the registered name, so renaming an alias also
// changes the name scene data must use.
#define SM_PARAMETER_ACTION(Name)                                          \
  ORLIN_DEFINE_TYPE(Quarn::StateMachine::Actions::Parameter::Name,         \
                    Quarn::StateMachine::Actions::AbstractParameterAction, \
                    "Quarn.StateMachine.Actions.Parameter." #Name)
SM_PARAMETER_ACTION(SetBool)
SM_PARAMETER_ACTION(SetInt)
SM_PARAMETER_ACTION(SetFloat)
SM_PARAMETER_ACTION(SetString)
SM_PARAMETER_ACTION(SetVector2)
SM_PARAMETER_ACTION(SetVector3)
SM_PARAMETER_ACTION(SetQuaternion)
SM_PARAMETER_ACTION(SetColor)
SM_PARAMETER_ACTION(SetObject)
SM_PARAMETER_ACTION(SetInstance)
SM_PARAMETER_ACTION(SetTrigger)
#undef SM_PARAMETER_ACTION
