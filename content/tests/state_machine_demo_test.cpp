// The sample state machine of the game scene: its node idles with a pulse and a bob, the
// trigger "hop" enters the sub-machine through the root's any-state transition, and its exit
// brings the machine back to Idle.
#include <gtest/gtest.h>

#include <fstream>

#include <nlohmann/json.hpp>

#include "engine/assets/scene_data.h"
#include "engine/core/application.h"
#include "engine/testing/headless_app.h"
#include "statemachine/binding/state_machine_runtime_behaviour.h"

namespace {

using Quarn::SceneNodeStateMachine::SceneNodeRuntime;

TEST(StateMachineDemoTest, TheGameScenesDemoIdlesHopsAndComesBack) {
  engine::HeadlessApp app;
  engine::Application::SetDataPath(ORLIN_CONTENT_DIR);
  // The demo's node as the game scene places it.
  nlohmann::json scene;
  std::ifstream(std::string(ORLIN_CONTENT_DIR) + "/scenes/Game.json") >> scene;
  nlohmann::json demo;
  for (const auto& n : scene["nodes"])
    if (n.value("name", "") == "StateMachineDemo") demo = n;
  ASSERT_FALSE(demo.is_null()) << "the game scene holds the demo";
  engine::SceneData data = engine::SceneData::Parse(nlohmann::json{{"nodes", {demo}}});
  ASSERT_TRUE(data.Ok()) << data.Errors().front();
  engine::SceneInstance made = data.Instantiate();
  ASSERT_EQ(made.roots.size(), 1u);
  auto* runner = made.roots[0]->GetComponent<SceneNodeRuntime>();
  ASSERT_NE(runner, nullptr);
  ASSERT_NE(runner->Runtime(), nullptr);
  EXPECT_EQ(runner->Runtime()->State()->Name(), "Idle");
  engine::Transform* t = made.roots[0]->GetTransform();

  app.AdvanceSeconds(0.4);
  EXPECT_GT(t->LocalScale().x, 1.0f) << "the pulse";
  EXPECT_GT(t->LocalPosition().y, 0.0f) << "the bob";

  runner->SetTrigger("hop");
  app.Step();
  EXPECT_EQ(runner->Runtime()->State()->Name(), "Up");
  EXPECT_EQ(runner->GetInt("hops"), 1);
  app.AdvanceSeconds(0.7);  // up and down, then "landed" and the exit
  EXPECT_EQ(runner->Runtime()->State()->Name(), "Idle");
}

}  // namespace
