/*
 * Makes the test doubles known to the reflection system, turns a controller document into a live
 * TestController and supplies the sample document. Text is parsed first and then takes the same
 * path as ready JSON, through the engine's asset reader. The field names given in the Reflect
 * methods are the keys used in the documents, such as "id" or "input".
 */
#include "state_machine_fixture.h"

#include <gtest/gtest.h>

#include "engine/assets/asset_reader.h"

// The string is the name a document gives under "class", so the two must stay equal.
ORLIN_CLASS(smtest::TestController, "Test.StateMachine.TestController")
ORLIN_CLASS(smtest::CountingCondition, "Test.StateMachine.CountingCondition")
ORLIN_CLASS(smtest::TestAction, "Test.StateMachine.TestAction")

namespace smtest {

void TestController::Reflect(engine::ClassBuilder<TestController>& b) {
  ORLIN_FIELDS(b, id)
}
// The hook counters are not listed, so only `result` is a reflected field.
void CountingCondition::Reflect(engine::ClassBuilder<CountingCondition>& b) {
  ORLIN_FIELDS(b, result)
}
void TestAction::Reflect(engine::ClassBuilder<TestAction>& b){ORLIN_FIELDS(b, input, output)}

// Each reader error becomes a non-fatal test failure, so the function still returns and the caller
// may receive null.
std::shared_ptr<TestController> LoadController(const nlohmann::json& document) {
  std::vector<std::string> errors;
  std::shared_ptr<engine::DataAsset> asset =
      engine::detail::ReadDataAsset(document, "controller.asset.json", errors);
  for (const std::string& e : errors) ADD_FAILURE() << e;
  // Null when nothing was read or when the document describes another class.
  auto controller = std::dynamic_pointer_cast<TestController>(asset);
  EXPECT_TRUE(controller);
  return controller;
}

// Malformed text makes the parser throw before any asset is read.
std::shared_ptr<TestController> LoadController(std::string_view text) {
  return LoadController(nlohmann::json::parse(text));
}

// Parsed anew on each call, so a caller may change its copy. An "$asset" value names the "$id" of
// another object and may point forward, as Idle's "run" does. The order of Idle's transitions
// matters to the tests: Go is looked up at index 1, and Far is reached only because the two before
// it do not hold.
nlohmann::json SampleDocument() {
  return nlohmann::json::parse(R"({
    "class": "Test.StateMachine.TestController",
    "fields": {
      "id": "sample",
      "parameterList": [
        {"$type": "SerializedParameter", "$id": "speed", "$name": "speed", "type": "Float",
         "defaultFloatValue": 2.5},
        {"$type": "SerializedParameter", "$id": "go", "$name": "go", "type": "Trigger"}],
      "rootGraph": {
        "$type": "SerializedStateMachine", "$id": "root", "$name": "Root",
        "defaultNode": {"$asset": "idle"},
        "nodes": [
          {"$type": "SerializedState", "$id": "idle", "$name": "Idle", "transitions": [
            {"$type": "Quarn.StateMachine.SerializedTransition", "$name": "Muted",
             "mute": true, "destination": {"$asset": "run"},
             "conditions": [{"$type": "CountingCondition", "$id": "mutedCondition"}]},
            {"$type": "Quarn.StateMachine.SerializedTransition", "$name": "Go",
             "destination": {"$asset": "run"},
             "conditions": [
               {"$type": "CountingCondition", "$id": "goCondition"},
               {"$type": "TriggerCondition", "parameter": {"parameter": {"$asset": "go"}}}]},
            {"$type": "Quarn.StateMachine.SerializedTransition", "$name": "Far",
             "destination": {"$asset": "far"},
             "conditions": [{"$type": "CountingCondition", "$id": "farCondition"}]}]},
          {"$type": "SerializedState", "$id": "run", "$name": "Run", "actions": [
            {"$type": "TestAction", "$name": "Step",
             "input": {"constant": false, "parameter": {"$asset": "speed"}},
             "output": {"constant": false, "parameter": {"$asset": "speed"}}}]}],
        "childGraphs": [
          {"$type": "SerializedStateMachine", "$id": "a", "$name": "A",
           "defaultNode": {"$asset": "deep"},
           "childGraphs": [
             {"$type": "SerializedStateMachine", "$id": "a1", "$name": "A1",
              "nodes": [{"$type": "SerializedState", "$id": "deep", "$name": "Deep"}]}]},
          {"$type": "SerializedStateMachine", "$id": "b", "$name": "B",
           "nodes": [{"$type": "SerializedState", "$id": "far", "$name": "Far"}]}]}}})");
}

}  // namespace smtest
