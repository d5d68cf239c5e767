/*
 * Runs engine lifetimes one after the other in one process and checks that static state left by
 * the first is gone in the second: singleton registrations, a plain singleton, a class-wide event
 * and a class-wide pointer. The first HeadlessApp sits in an inner block so that it ends before
 * the second is made. Scripts record their hooks in g_seen, which shows what each lifetime created
 * or shut down.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/core/application.h"
#include "engine/core/engine.h"
#include "engine/core/object.h"
#include "engine/core/scene_node.h"
#include "engine/testing/headless_app.h"
#include "foundation/core/abstract_singleton.h"
#include "foundation/core/auto_created_scene_behaviour_singleton.h"
#include "foundation/core/scene_behaviour_singleton.h"
#include "foundation/core/singleton_scene_behaviour.h"
#include "foundation/events/reset_event.h"
#include "foundation/events/reset_pointer.h"

namespace Quarn {
namespace {

std::vector<std::string> g_seen;

template <template <class> class Base>
class ResetProbe : public Base<ResetProbe<Base>> {
 protected:
  void OnAwake() override { g_seen.push_back("awake:" + this->Node()->Name()); }
  void OnShutdown() override { g_seen.push_back("shutdown:" + this->Node()->Name()); }
};

class AutoResetProbe : public AutoCreatedSceneBehaviourSingleton<AutoResetProbe> {
 protected:
  void OnAwake() override { g_seen.push_back("awake:" + Node()->Name()); }
};

// Runs one engine lifetime that registers an instance (and, with `quit`, quits), then a second
// one that must start from nothing. `seenBefore` is what the first lifetime records.
template <class P>
void ExpectAFreshStartAfterAnEngineReset(bool quit, std::vector<std::string> seenBefore) {
  // Clears the records because one test calls this twice.
  g_seen.clear();
  {
    engine::HeadlessApp first;
    engine::SceneNode::Create("before")->AddComponent<P>();
    first.Step();
    ASSERT_TRUE(P::IsInitialized());
    // For SingletonSceneBehaviour this shuts the instance down and sets its static shutdown flag,
    // which then has to be reset for the second lifetime.
    if (quit) engine::Application::Quit();
  }
  engine::HeadlessApp second;
  EXPECT_EQ(P::Instance(), nullptr);
  EXPECT_FALSE(P::IsInitialized());
  engine::Ref<engine::SceneNode> after = engine::SceneNode::Create("after");
  P* script = after->AddComponent<P>();
  EXPECT_EQ(P::Instance(), script);
  // Runs the destruction hook at once, without a step. Had the shutdown flag outlived the first
  // engine, OnDestroy would return early and shutdown:after would be missing.
  engine::Object::DestroyImmediate(after.Get());
  EXPECT_EQ(P::Instance(), nullptr);
  std::vector<std::string> expected = std::move(seenBefore);
  expected.insert(expected.end(), {"awake:after", "shutdown:after"});
  EXPECT_EQ(g_seen, expected);
}

TEST(SingletonEngineReset, RegistrationsDoNotSurviveAnEngineReset) {
  {
    SCOPED_TRACE("scene-behaviour singleton");
    // No shutdown:before, as the reset frees the node without hooks; the full list is
    // awake:before, awake:after, shutdown:after.
    ExpectAFreshStartAfterAnEngineReset<ResetProbe<SceneBehaviourSingleton>>(false,
                                                                             {"awake:before"});
  }
  {
    SCOPED_TRACE("singleton scene behaviour, whose quit flag is reset as well");
    ExpectAFreshStartAfterAnEngineReset<ResetProbe<SingletonSceneBehaviour>>(
        true, {"awake:before", "shutdown:before"});
  }
}

TEST(SingletonEngineReset, AnAutoCreatedSingletonIsMadeAgainAfterAReset) {
  g_seen.clear();
  {
    engine::HeadlessApp first;
    ASSERT_NE(AutoResetProbe::Instance(), nullptr);
  }
  engine::HeadlessApp second;
  // Asked before Instance(), which would make and initialize a new one.
  EXPECT_FALSE(AutoResetProbe::IsInitialized());
  AutoResetProbe* again = AutoResetProbe::Instance();
  ASSERT_NE(again, nullptr);
  EXPECT_FALSE(again->IsDestroyed());
  EXPECT_EQ(g_seen, (std::vector<std::string>{"awake:_AutoResetProbe", "awake:_AutoResetProbe"}));
}

class PlainProbe : public AbstractSingleton<PlainProbe> {
 public:
  ~PlainProbe() override { ++destroyed; }
  int value = 0;
  static inline int destroyed = 0;
};

ResetEvent<int> g_classWide;

TEST(SingletonEngineReset, PlainSingletonsAndClassWideEventsStartCleanInTheNextEngine) {
  // The count is static and another test here uses PlainProbe too, so it starts from zero.
  PlainProbe::destroyed = 0;
  std::vector<int> heard;
  {
    engine::HeadlessApp first;
    PlainProbe::Instance().value = 7;
    g_classWide.Add([&heard](int v) { heard.push_back(v); });
    g_classWide.Invoke(1);
  }
  engine::HeadlessApp second;
  EXPECT_EQ(PlainProbe::destroyed, 1);
  // The old instance held 7, so 0 shows a new object made on this access.
  EXPECT_EQ(PlainProbe::Instance().value, 0);
  EXPECT_TRUE(g_classWide.Empty());
  g_classWide.Invoke(2);
  // Value 2 found no handler, so only the 1 from the first engine is there; the handler added next
  // turns 3 into 30.
  EXPECT_EQ(heard, std::vector<int>{1});
  // A handler added in this engine is heard until its reset.
  g_classWide.Add([&heard](int v) { heard.push_back(v * 10); });
  g_classWide.Invoke(3);
  EXPECT_EQ(heard, (std::vector<int>{1, 30}));
}

TEST(SingletonEngineReset, AnEventGoneBeforeAResetLeavesNoHook) {
  engine::HeadlessApp app;
  auto gone = std::make_unique<ResetEvent<>>();
  gone->Add([] {});
  gone.reset();
  engine::Engine::Reset();  // the sanitizer fails this if the freed event's hook stayed
}

ResetPointer<PlainProbe> g_classWidePointer;

TEST(SingletonEngineReset, AClassWidePointerIsClearedByTheNextReset) {
  {
    engine::HeadlessApp first;
    // Points at an object that the reset deletes, so a kept address would dangle.
    g_classWidePointer = &PlainProbe::Instance();
    EXPECT_EQ(g_classWidePointer.Get(), &PlainProbe::Instance());
  }
  engine::HeadlessApp second;
  EXPECT_EQ(g_classWidePointer.Get(), nullptr) << "the last run's singleton is gone";
}

}  // namespace
}  // namespace Quarn
