/*
 * Puts singleton scripts on nodes of a headless engine, steps it, and compares the hooks that ran
 * with an exact list, so order, repeats and missing hooks all count. The probes append to g_hooks,
 * which the fixture empties before each test. Adding a component runs its creation hooks at once,
 * while start hooks, deferred destruction and scene loads are checked after app.Step(). The last
 * tests cover the caches and forwarded hooks of CachedSceneBehaviour itself.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/application.h"
#include "engine/core/engine.h"
#include "engine/core/object.h"
#include "engine/core/scene_manager.h"
#include "engine/core/scene_node.h"
#include "engine/testing/headless_app.h"
#include "foundation/core/auto_created_scene_behaviour_singleton.h"
#include "foundation/core/cached_scene_behaviour.h"
#include "foundation/core/scene_behaviour_singleton.h"
#include "foundation/core/singleton_scene_behaviour.h"
#include "foundation/core/weak_scene_behaviour_singleton.h"
#include "foundation/jobs/tasklet_manager.h"

namespace Quarn {
namespace {

std::vector<std::string> g_hooks;

// Records each hook as "hook:node name". Each test uses its own N, so the per-type registration
// of one test never leaks into another.
template <int N, template <class> class Base = SceneBehaviourSingleton>
class Probe : public Base<Probe<N, Base>> {
  using Self = Probe<N, Base>;

 protected:
  // Both run once this script is registered: OnAwake before IsInitialized is set, OnInitialized
  // right after.
  void OnAwake() override {
    EXPECT_EQ(Self::Instance(), this);
    // Registration::Awake stores the instance, runs this hook, then sets the flag, so code called
    // from here can reach Instance() but still sees IsInitialized() as false.
    EXPECT_FALSE(Self::IsInitialized());
    Record("awake");
  }
  void OnInitialized() override {
    EXPECT_EQ(Self::Instance(), this);
    EXPECT_TRUE(Self::IsInitialized());
    Record("initialized");
  }
  void OnStart() override { Record("start"); }
  void OnShutdown() override {
    // Registration::Shutdown holds the script in shuttingDown_ while this runs, so Instance() must
    // still return it; a plain "shutdown" would fail the expected lists.
    Record(Self::Instance() == this ? "shutdown(instance readable)" : "shutdown");
  }

 private:
  void Record(const std::string& hook) { g_hooks.push_back(hook + ":" + this->Node()->Name()); }
};

// Takes the same N as a Probe without clashing: the base is part of the type, so Probe<4> and
// PlainProbe<4> keep separate registrations.
template <int N>
using PlainProbe = Probe<N, SingletonSceneBehaviour>;
template <int N>
using WeakProbe = Probe<N, WeakSceneBehaviourSingleton>;

class AutoProbe : public AutoCreatedSceneBehaviourSingleton<AutoProbe> {
 public:
  engine::HideFlags HideFlags() const override {
    return engine::HideFlags::HideInHierarchy | engine::HideFlags::NotEditable;
  }

 protected:
  void OnAwake() override { g_hooks.push_back("awake:" + Node()->Name()); }
  void OnInitialized() override { g_hooks.push_back("initialized:" + Node()->Name()); }
};

template <class T>
T* AddOnNewNode(const std::string& name, engine::SceneNode* parent = nullptr) {
  // A duplicate has already asked for its node's destruction when this returns, yet callers still
  // read Node() from it, so they rely on destruction being deferred.
  return engine::SceneNode::Create(name, parent)->AddComponent<T>();
}

class SingletonTest : public ::testing::Test {
 protected:
  void SetUp() override { g_hooks.clear(); }
  // The flag is one static for all cached behaviours, and a quit sets it. While it is set,
  // SceneBehaviourSingleton::OnDestroy returns early, so a leftover would cost a later test its
  // shutdown records.
  void TearDown() override { CachedSceneBehaviour::SetIsApplicationShuttingDown(false); }

  using Hooks = std::vector<std::string>;
  engine::HeadlessApp app;
};

TEST_F(SingletonTest, DuplicateDestroysItsNodeAndRunsNoHook) {
  using P = Probe<1>;
  P* first = AddOnNewNode<P>("first");
  engine::Ref<engine::SceneNode> second = AddOnNewNode<P>("second")->Node();
  EXPECT_EQ(P::Instance(), first);
  app.Step();

  EXPECT_FALSE(second);
  EXPECT_EQ(P::Instance(), first);
  EXPECT_TRUE(P::IsInitialized());
  // The second node adds nothing, not even a shutdown: its OnDestroy finds that it is not the
  // registered instance.
  EXPECT_EQ(g_hooks, (Hooks{"awake:first", "initialized:first", "start:first"}));
}

TEST_F(SingletonTest, DestroyedOutsideQuitShutsDownAndNextInstanceInitializesAgain) {
  using P = Probe<2>;
  EXPECT_EQ(P::Instance(), nullptr);
  P* first = AddOnNewNode<P>("first");
  app.Step();
  engine::Object::Destroy(first->Node());
  // The destruction has to finish before the next instance is added; while first is registered, a
  // new one would be a duplicate and destroy itself.
  app.Step();

  EXPECT_EQ(P::Instance(), nullptr);
  EXPECT_FALSE(P::IsInitialized());
  AddOnNewNode<P>("next");
  EXPECT_TRUE(P::IsInitialized());
  // No start:next, because no step follows its creation.
  EXPECT_EQ(g_hooks,
            (Hooks{"awake:first", "initialized:first", "start:first",
                   "shutdown(instance readable):first", "awake:next", "initialized:next"}));
}

TEST_F(SingletonTest, PlainSingletonSceneBehaviourFollowsTheSameRegistration) {
  using P = PlainProbe<3>;
  P* first = AddOnNewNode<P>("first");
  engine::Ref<engine::SceneNode> second = AddOnNewNode<P>("second")->Node();
  app.Step();
  EXPECT_FALSE(second);
  engine::Object::Destroy(first->Node());
  app.Step();
  AddOnNewNode<P>("next");
  EXPECT_EQ(g_hooks,
            (Hooks{"awake:first", "initialized:first", "start:first",
                   "shutdown(instance readable):first", "awake:next", "initialized:next"}));
}

TEST_F(SingletonTest, AtQuitOnlySingletonSceneBehaviourShutsDownOnce) {
  using Cached = Probe<4>;
  using Plain = PlainProbe<4>;
  AddOnNewNode<Cached>("cached");
  AddOnNewNode<Plain>("plain");
  app.Step();
  g_hooks.clear();

  engine::Engine::RequestQuit();
  app.Step();

  // The cached probe is silent because its shared flag makes OnDestroy return. The plain one shuts
  // down in OnApplicationQuit, and its own flag then keeps OnDestroy from doing it again.
  EXPECT_EQ(g_hooks, (Hooks{"shutdown(instance readable):plain"}));
  EXPECT_TRUE(CachedSceneBehaviour::IsApplicationShuttingDown());
  EXPECT_TRUE(Plain::IsApplicationShuttingDown());
  EXPECT_EQ(Plain::Instance(), nullptr);
  EXPECT_FALSE(Plain::IsInitialized());
}

TEST_F(SingletonTest, KeptSingletonsSurviveASceneLoadAndWeakOnesShutDown) {
  using Kept = Probe<5>;
  using Weak = WeakProbe<5>;
  // Creates no nodes, so whatever exists after the load was carried over.
  engine::SceneManager::RegisterScene("Empty", [](engine::Scene&) {});
  engine::SceneNode* root = engine::SceneNode::Create("root");
  Kept* kept = AddOnNewNode<Kept>("kept", root);  // a child: its root is what is kept
  AddOnNewNode<Weak>("weak");
  app.Step();
  g_hooks.clear();

  engine::SceneManager::LoadScene("Empty");
  app.Step();

  EXPECT_EQ(Kept::Instance(), kept);
  EXPECT_TRUE(engine::Ref<engine::SceneNode>(root));
  EXPECT_EQ(Weak::Instance(), nullptr);
  // DoNotDestroyOnLoad is false for the weak probe, so the load destroys its node and OnDestroy
  // shuts it down; the kept one records nothing.
  EXPECT_EQ(g_hooks, (Hooks{"shutdown(instance readable):weak"}));
}

TEST_F(SingletonTest, AutoCreatedMakesItsHiddenNodeOnFirstAccessAndKeepsIt) {
  engine::SceneManager::RegisterScene("Empty", [](engine::Scene&) {});
  AutoProbe* probe = AutoProbe::Instance();
  ASSERT_NE(probe, nullptr);
  // Both hooks ran inside the Instance() call, without a step.
  EXPECT_EQ(g_hooks, (Hooks{"awake:_AutoProbe", "initialized:_AutoProbe"}));
  EXPECT_EQ(probe->Node()->Name(), "_AutoProbe");
  EXPECT_EQ(probe->Node()->GetHideFlags(),
            engine::HideFlags::HideInHierarchy | engine::HideFlags::NotEditable);
  EXPECT_EQ(AutoProbe::Instance(), probe);

  engine::SceneManager::LoadScene("Empty");
  app.Step();
  EXPECT_EQ(AutoProbe::Instance(), probe);

  // A scene-placed copy made later is a duplicate.
  engine::Ref<engine::SceneNode> placed = AddOnNewNode<AutoProbe>("placed")->Node();
  app.Step();
  EXPECT_FALSE(placed);
  EXPECT_EQ(AutoProbe::Instance(), probe);
}

TEST_F(SingletonTest, TaskletManagerNodeIsHiddenAndNotEditable) {
  TaskletManager* manager = TaskletManager::Instance();
  EXPECT_EQ(manager->Node()->Name(), "_TaskletManager");
  EXPECT_EQ(static_cast<int>(manager->Node()->GetHideFlags()), 9);
}

class CachedProbe : public CachedSceneBehaviour {};

TEST_F(SingletonTest, CachesReturnTheNodeTransformAndRectTransform) {
  CachedProbe* plain = AddOnNewNode<CachedProbe>("plain");
  EXPECT_EQ(plain->cachedSceneNode(), plain->Node());
  EXPECT_EQ(plain->cachedTransform(), plain->Node()->GetTransform());
  EXPECT_EQ(plain->cachedRectTransform(), nullptr);
  // Asked again so that the answer after a failed first lookup is covered too.
  EXPECT_EQ(plain->cachedRectTransform(), nullptr);

  auto* ui = engine::SceneNode::CreateWithRectTransform("ui")->AddComponent<CachedProbe>();
  // Without this, two nulls would satisfy the comparison below.
  ASSERT_NE(ui->Node()->GetRectTransform(), nullptr);
  EXPECT_EQ(ui->cachedRectTransform(), ui->Node()->GetRectTransform());
  EXPECT_EQ(ui->cachedTransform(), ui->Node()->GetTransform());
}

// Its own hooks run where the engine's would, after the base's steps (the shutting-down flag
// is set before the quit hook).
class CachedHooks : public CachedSceneBehaviour {
 protected:
  void OnCachedAwake() override { g_hooks.push_back("awake"); }
  void OnCachedEnable() override { g_hooks.push_back("enable"); }
  void OnCachedApplicationQuit() override {
    g_hooks.push_back(IsApplicationShuttingDown() ? "quit:shutting down" : "quit:running");
  }
};

TEST_F(SingletonTest, DerivedHooksOfACachedBehaviourRunWhereTheEnginesWould) {
  g_hooks.clear();
  CachedHooks* hooks = AddOnNewNode<CachedHooks>("hooks");
  hooks->SetEnabled(false);
  hooks->SetEnabled(true);
  // Quit runs the hooks before it returns, so no step is needed.
  engine::Application::Quit();
  // Adding the component gives awake and the first enable, switching it off records nothing, and
  // switching it on gives the second enable.
  EXPECT_EQ(g_hooks, (std::vector<std::string>{"awake", "enable", "enable", "quit:shutting down"}));
}

}  // namespace
}  // namespace Quarn
