// Test doubles of the state machine: a concrete controller, a condition that counts its calls
// and an action with wrappers, and loading a controller from its JSON document.
#pragma once

#include <memory>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "statemachine/conditions/serialized_condition.h"
#include "statemachine/model/serialized_action.h"
#include "statemachine/model/serialized_state_machine.h"
#include "statemachine/model/state_machine_controller.h"

namespace smtest {

class TestController final : public Quarn::StateMachine::StateMachineController {
 public:
  const std::string& Id() const override { return id; }
  std::string id;
  ORLIN_REFLECT(TestController);
};

// Answers `result`; counts every hook.
class CountingCondition final : public Quarn::StateMachine::Conditions::SerializedCondition {
 public:
  bool Validate() override {
    ++validated;
    return result;
  }
  void OnTransitioned() override { ++transitioned; }
  void OnStateEntered() override { ++entered; }
  void OnStateUpdated() override { ++updated; }
  void OnStateExit() override { ++exited; }

  bool result = true;
  int validated = 0, transitioned = 0, entered = 0, updated = 0, exited = 0;
  ORLIN_REFLECT(CountingCondition);
};

// Holds a float input and a float output.
class TestAction final : public Quarn::StateMachine::SerializedAction {
 public:
  void OnStateEnter() override { ++entered; }
  void OnStateUpdated() override { output.SetValue(input.Value() + 1.0f); }

  Quarn::StateMachine::Parameters::FloatParameter input;
  Quarn::StateMachine::Parameters::FloatParameter output;
  int entered = 0;
  ORLIN_REFLECT(TestAction);
};

// The controller of a data-asset document; fails the test (null) on any error.
std::shared_ptr<TestController> LoadController(const nlohmann::json& document);
std::shared_ptr<TestController> LoadController(std::string_view text);

// A controller with the parameters "speed" (Float, default 2.5) and "go" (Trigger), a root
// machine "Root" with states Idle (default) and Run in it, and sub-machines A (with A1, whose
// state Deep is the default of A) and B (with state Far). Idle has three transitions: a muted
// one to Run, one to Run through the trigger "go" with a counting condition, one to Far.
// Run holds a TestAction reading "speed" into "speed".
nlohmann::json SampleDocument();

}  // namespace smtest

ORLIN_DECLARE_TYPE(smtest::TestController)
ORLIN_DECLARE_TYPE(smtest::CountingCondition)
ORLIN_DECLARE_TYPE(smtest::TestAction)
