/*
 * Drives scene loads through a headless app and checks which root nodes survive, in what order
 * script hooks and scene events run, and when a load takes effect. The fixture registers three
 * scene builders, and each gives its scene one root whose script writes its hook calls into a
 * shared journal. The tests load scenes and step frames by hand, then compare the journal, an
 * event list or the root nodes with the expected sequence. Where a test is interested in a later
 * load, it clears the journal again just before it.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/scene_manager.h"
#include "engine/core/scene_node.h"
#include "engine/core/script.h"
#include "engine/testing/headless_app.h"
#include "recording_script.h"

namespace {

using coretest::Journal;
using coretest::RecordingScript;
using engine::LoadSceneMode;
using engine::Ref;
using engine::Scene;
using engine::SceneManager;
using engine::SceneNode;

class SceneTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Journal().clear();
    // Each scene: one root with a recording script labelled after the scene.
    for (const char* name : {"loading", "game", "extra"})
      SceneManager::RegisterScene(name, [name](Scene& scene) {
        EXPECT_FALSE(scene.IsLoaded());  // still being built
        SceneNode* root = SceneNode::Create(std::string(name) + "-root");
        auto* s = root->AddComponent<RecordingScript>();
        // Setting the label after AddComponent is early enough here: the journal shows
        // "game.Awake", so a script added while its scene is being built wakes after that. A
        // script added to a live scene wakes inside AddComponent, before it has its label.
        s->label = name;
        // Keeps per-frame calls out of the journal, while Start is still recorded: three steps of
        // "game" add just "game.Start".
        s->recordFrames = false;
      });
  }
  engine::HeadlessApp app;
};

TEST_F(SceneTest, ASingleLoadDestroysEveryRootButTheKeptOnes) {
  ASSERT_TRUE(SceneManager::LoadScene("loading"));
  SceneNode* keeper = SceneNode::Create("keeper");
  SceneNode* keptChild = SceneNode::Create("kept-child", keeper);
  engine::Object::DontDestroyOnLoad(keeper);
  engine::Object::DontDestroyOnLoad(keptChild);  // not a root: refused with a warning
  EXPECT_TRUE(app.Log().Contains(engine::LogType::Warning, "root nodes"));
  // A Ref turns false once its object is destroyed, so it can still be asked after the load, which
  // a raw pointer could not.
  Ref<SceneNode> loose(SceneNode::Create("loose"));
  ASSERT_TRUE(SceneManager::LoadScene("extra", LoadSceneMode::Additive));
  EXPECT_EQ(SceneManager::SceneCount(), 2);
  EXPECT_EQ(SceneManager::GetActiveScene().Name(), "loading");

  std::vector<std::string> events;
  SceneManager::SceneUnloaded.Add([&](Scene s) { events.push_back("unloaded " + s.Name()); });
  SceneManager::SceneLoaded.Add(
      [&](Scene s, LoadSceneMode) { events.push_back("loaded " + s.Name()); });
  Journal().clear();
  ASSERT_TRUE(SceneManager::LoadScene("game"));

  EXPECT_FALSE(loose);
  EXPECT_FALSE(keeper->IsDestroyed());
  EXPECT_EQ(keeper->GetScene(), SceneManager::DontDestroyOnLoadScene());
  EXPECT_TRUE(keeper->ActiveInHierarchy());
  // The scene holding the kept nodes is not counted: keeper lives there, yet the count is 1.
  EXPECT_EQ(SceneManager::SceneCount(), 1);
  EXPECT_EQ(SceneManager::GetActiveScene().Name(), "game");
  // Indices start at 0 and follow the registration order in SetUp, so "game" has index 1.
  EXPECT_EQ(SceneManager::GetActiveScene().BuildIndex(), 1);
  EXPECT_EQ(events,
            (std::vector<std::string>{"unloaded loading", "unloaded extra", "loaded game"}));
  // Both old scenes are torn down completely, in the order they were loaded, before the new
  // scene's script wakes. The keeper's scene adds nothing.
  EXPECT_EQ(Journal(),
            (std::vector<std::string>{"loading.OnDisable", "loading.OnDestroy", "extra.OnDisable",
                                      "extra.OnDestroy", "game.Awake", "game.OnEnable"}));
  EXPECT_FALSE(SceneManager::LoadScene("missing"));
  EXPECT_TRUE(app.Log().Contains(engine::LogType::Error, "'missing' couldn't be loaded"));
}

TEST_F(SceneTest, AnAsyncLoadHoldsAtNinetyPercentUntilActivationIsAllowed) {
  auto op = SceneManager::LoadSceneAsync("game");
  ASSERT_NE(op, nullptr);
  op->SetAllowSceneActivation(false);
  bool resumed = false;
  struct Awaiter : RecordingScript {};
  auto* waiter = SceneNode::Create("waiter")->AddComponent<Awaiter>();
  // A single load destroys roots that are not kept, and the routine below runs on this script, so
  // without this it would be gone before it could set the flag.
  engine::Object::DontDestroyOnLoad(waiter);
  // The operation and the flag are passed as parameters instead of captured. A coroutine keeps its
  // parameters in its own frame, whereas captures live in the lambda object, a temporary that is
  // gone when the routine resumes.
  waiter->StartRoutine(
      [](std::shared_ptr<engine::AsyncOperation> o, bool& flag) -> engine::Routine {
        co_await o;
        flag = true;
      }(op, resumed));

  for (int i = 0; i < 5; ++i) {
    app.Step();
    EXPECT_FLOAT_EQ(op->Progress(), 0.9f);
    EXPECT_FALSE(op->IsDone());
  }
  EXPECT_FALSE(SceneManager::GetSceneByName("game").IsValid());
  op->SetAllowSceneActivation(true);
  // One step has to do both: activate the scene and resume the routine that awaits the operation.
  app.Step();
  EXPECT_TRUE(op->IsDone());
  EXPECT_FLOAT_EQ(op->Progress(), 1.0f);
  EXPECT_TRUE(resumed);
  EXPECT_TRUE(SceneManager::GetActiveScene().IsLoaded());
  EXPECT_EQ(SceneManager::GetActiveScene().Name(), "game");
}

// Inside a frame LoadScene just queues the load. The first step runs the update that asks for
// "game" and ends with "loading" still active; the second step swaps the scenes.
TEST_F(SceneTest, ALoadAskedForDuringAFrameCompletesAtTheNextFrameStart) {
  SceneManager::LoadScene("loading");
  auto* s = SceneManager::GetActiveScene().GetRootNodes()[0]->GetComponent<RecordingScript>();
  Ref<RecordingScript> ref(s);
  s->onUpdate = [](RecordingScript&) { SceneManager::LoadScene("game"); };
  app.Step();
  EXPECT_TRUE(ref);  // the script that asked still runs its frame out
  EXPECT_EQ(SceneManager::GetActiveScene().Name(), "loading");
  app.Step();
  EXPECT_FALSE(ref);
  EXPECT_EQ(SceneManager::GetActiveScene().Name(), "game");
}

}  // namespace

namespace {

// Makes a new root node with a script from its destruction hook (`depth` more times down the
// chain of nodes it makes).
struct SpawnOnDestroy : RecordingScript {
  // The default 0 still makes one node: the spawner passes on -1, and that script's hook returns
  // at once. A start value of 1000 would make 1001 nodes.
  int depth = 0;
  void OnDestroy() override {
    // Called first so that this script's OnDestroy is in the journal before the Awake of the node
    // made below.
    RecordingScript::OnDestroy();
    if (depth < 0) return;
    auto* next = SceneNode::Create("spawned-late")->AddComponent<SpawnOnDestroy>();
    next->label = "late";
    next->depth = depth - 1;
  }
};

TEST_F(SceneTest, NodesMadeWhileAScenesRootsAreDestroyedDoNotOutliveIt) {
  ASSERT_TRUE(SceneManager::LoadScene("loading"));
  SceneNode::Create("spawner")->AddComponent<SpawnOnDestroy>()->label = "spawner";
  Journal().clear();
  ASSERT_TRUE(SceneManager::LoadScene("game"));
  std::vector<std::string> roots;
  for (SceneNode* n : SceneManager::GetActiveScene().GetRootNodes()) roots.push_back(n->Name());
  EXPECT_EQ(roots, (std::vector<std::string>{"game-root"}));
  app.Step(3);  // no script of the unloaded scene is called any more
  // Roots go in creation order, so the scene's own root comes before the spawner. The late node is
  // destroyed with its hooks before "game" wakes, and it never gets a Start.
  EXPECT_EQ(Journal(), (std::vector<std::string>{"loading.OnDisable", "loading.OnDestroy",
                                                 "spawner.OnDisable", "spawner.OnDestroy",
                                                 "s.Awake",  // woken before it got its label
                                                 "s.OnEnable", "late.OnDisable", "late.OnDestroy",
                                                 "game.Awake", "game.OnEnable", "game.Start"}));

  // A chain that never ends is cut: what is left goes without hooks, with a warning.
  SceneNode::Create("endless")->AddComponent<SpawnOnDestroy>()->depth = 1000;
  ASSERT_TRUE(SceneManager::LoadScene("extra"));
  // Nothing of the cut chain may slip into the new scene: "extra" has just the root its builder
  // made.
  EXPECT_EQ(SceneManager::GetActiveScene().RootCount(), 1u);
  EXPECT_TRUE(app.Log().Contains(engine::LogType::Warning, "without their hooks"));
  app.Step(1);
}

}  // namespace
