/*
 * Runs the scene-node pool inside a headless engine and checks which hooks fire, where copies end
 * up and which free list holds them. A typical test builds a template, takes a copy with
 * Instantiate, hands it back with ReturnToPool and reads the outcome through FindPool, Contains
 * and IsUsed. Hooks are observed through one static event list, so a test clears it just before
 * the step it measures. The effect tests at the end leave the return to a component on the copy
 * and advance frames until it has happened. Where the pool itself frees a node, a frame is stepped
 * before its Ref is expected to be empty.
 */
#include "foundation/pools/scene_node_pool.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include <glm/gtc/quaternion.hpp>

#include "engine/core/clone.h"
#include "engine/core/component.h"
#include "engine/core/transform.h"
#include "engine/particles/particle_system.h"
#include "engine/physics/rigid_body.h"
#include "engine/testing/headless_app.h"
#include "foundation/pools/pool_particle_system.h"
#include "foundation/extensions/scene_node_extension.h"

namespace PoolTest {

// Records its hooks and pool messages with the node's world position at that moment.
struct Recorder : engine::Script {
  // Shared by all recorders, the template's as well as its copies', so a template's own hooks land
  // here too unless the list is cleared after they have run.
  static inline std::vector<std::string> events;
  static std::string Pos(const engine::SceneNode* n) {
    // Rounding x to a whole number keeps float noise from placement under a turned parent out of
    // the string: 6.9999 still reads "(7)". Since y and z are not logged, tests tell places apart
    // by x alone.
    glm::vec3 p = n->GetTransform()->Position();
    return "(" + std::to_string(std::lround(p.x)) + ")";
  }
  void Log(const std::string& what) { events.push_back(what + Pos(Node())); }
  void Awake() override { Log("Awake"); }
  void OnEnable() override { Log("OnEnable"); }
  void Start() override { Log("Start"); }
  void OnReturnedToPool() { Log("OnReturnedToPool"); }
  void OnParentBeingDestroyed(engine::SceneNode*) { Log("OnParentBeingDestroyed"); }
  ORLIN_REFLECT(Recorder);
};

// A stand-in trail renderer.
struct FakeTrail : engine::Component, Quarn::IExtendedTrailRenderer {
  // The test sets `looping` and `alive` by hand to act out a trail's life; `clears` counts the
  // calls that come back from the pooled component.
  bool looping = false;
  bool alive = true;
  int clears = 0;
  bool IsLooping() const override { return looping; }
  bool IsTrailAlive() const override { return alive; }
  void Clear() override { ++clears; }
  ORLIN_REFLECT(FakeTrail);
};

}  // namespace PoolTest

ORLIN_TYPE(PoolTest::Recorder, engine::Script, "PoolTest.Recorder")
void PoolTest::Recorder::Reflect(engine::ClassBuilder<Recorder>& b) {
  // The pool broadcasts its notice by name, so the handler has to be registered under exactly that
  // string. Awake, OnEnable and Start are virtual overrides and are not listed here.
  b.Method<&Recorder::OnReturnedToPool>("OnReturnedToPool")
      .Method<&Recorder::OnParentBeingDestroyed>("OnParentBeingDestroyed");
}
ORLIN_TYPE(PoolTest::FakeTrail, engine::Component, "PoolTest.FakeTrail")
void PoolTest::FakeTrail::Reflect(engine::ClassBuilder<FakeTrail>&) {}

namespace PoolTest {
namespace {

using engine::SceneNode;
using Quarn::SceneNodePool;

class SceneNodePoolTest : public ::testing::Test {
 protected:
  // The list is static and outlives a fixture object, so events of an earlier test would otherwise
  // still be in it.
  SceneNodePoolTest() { Recorder::events.clear(); }

  // A template at x = 1, turned a quarter about y, scaled 2.
  SceneNode* MakeTemplate(const std::string& name) {
    SceneNode* t = SceneNode::Create(name);
    // Position, rotation and scale all differ from a new node's defaults, so a copy reset from the
    // template can be told from one reset to identity. The x of 1 is what shows up as "(1)" in
    // recorded events.
    t->GetTransform()->SetPosition({1, 2, 3});
    t->GetTransform()->SetRotation(glm::angleAxis(glm::radians(90.0f), glm::vec3(0, 1, 0)));
    t->GetTransform()->SetLocalScale({2, 2, 2});
    return t;
  }
  static std::size_t FreeCount(const std::string& name) {
    // Zero stands both for a name without a pool and for a pool with nothing free; tests that must
    // tell these apart ask FindPool.
    auto pool = SceneNodePool::FindPool(name);
    return pool ? pool->freeInstances.size() : 0;
  }
  static void ExpectNear(const glm::vec3& a, const glm::vec3& b) {
    EXPECT_NEAR(glm::distance(a, b), 0.0f, 1e-4f) << a.x << "," << a.y << "," << a.z;
  }
  static void ExpectSameRotation(const glm::quat& a, const glm::quat& b) {
    // A quaternion and its negation describe the same rotation, so the sign of the dot product is
    // dropped: (1,0,0,0) and (-1,0,0,0) give -1 and still count as equal.
    EXPECT_NEAR(std::abs(glm::dot(a, b)), 1.0f, 1e-4f);
  }

  engine::HeadlessApp app;
};

TEST_F(SceneNodePoolTest, ReusedCopyRerunsCreationAndStartHooksAtItsFinalPlacement) {
  SceneNode* tpl = MakeTemplate("Fx");
  tpl->AddComponent<Recorder>();
  // Lets the template's own Start run before the list is cleared; otherwise "Start(1)" would mix
  // with the copy's events below.
  app.Step();
  Recorder::events.clear();

  SceneNode* copy = SceneNodePool::Instantiate(tpl, nullptr, glm::vec3(5, 0, 0));
  ASSERT_NE(copy, nullptr);
  EXPECT_EQ(copy->Name(), "Fx");
  app.Step();
  // A new copy: the engine runs its hooks once, while it is cloned at the asked position.
  EXPECT_EQ(Recorder::events, (std::vector<std::string>{"Awake(5)", "OnEnable(5)", "Start(5)"}));

  // The return logs its own "OnReturnedToPool(5)", which is why the list is cleared after this
  // call and not before it.
  ASSERT_TRUE(SceneNodePool::ReturnToPool(copy));
  Recorder::events.clear();
  SceneNode* parent = SceneNode::Create("Parent");
  // A parent turned 45 degrees about z makes inherited rotation visible: a copy that simply took
  // over its parent's frame would not match the template's quarter turn about y.
  parent->GetTransform()->SetRotation(glm::angleAxis(glm::radians(45.0f), glm::vec3(0, 0, 1)));
  // No frame is stepped between this call and the check of the events, so the three hooks must
  // have run inside Instantiate itself.
  SceneNode* again = SceneNodePool::Instantiate("Fx", parent, glm::vec3(7, 0, 0));
  EXPECT_EQ(again, copy);
  // Enable on activation (still at the template's place), then creation and start again, placed.
  EXPECT_EQ(Recorder::events, (std::vector<std::string>{"OnEnable(1)", "Awake(7)", "Start(7)"}));
  EXPECT_EQ(again->Parent(), parent);
  EXPECT_TRUE(again->ActiveInHierarchy());
  // No rotation given: the template's world rotation, not the parent's.
  ExpectSameRotation(again->GetTransform()->Rotation(), tpl->GetTransform()->Rotation());
  ExpectNear(again->GetTransform()->LocalScale(), {2, 2, 2});
  // Two frames give a start still pending in the engine the chance to fire; it would show as a
  // fourth event.
  app.Step(2);
  EXPECT_EQ(Recorder::events.size(), 3u) << "the engine does not start the copy a second time";
  EXPECT_TRUE(SceneNodePool::IsUsed(again));
}

TEST_F(SceneNodePoolTest, ACopyTakenForUseIsActiveWhateverTheTemplatesState) {
  for (bool templateActive : {true, false}) {
    for (bool reuse : {false, true}) {
      SCOPED_TRACE(std::string(templateActive ? "active" : "inactive") + " template, " +
                   (reuse ? "reused copy" : "new copy"));
      // The name depends on the template's state but not on `reuse`, so the second round of each
      // state meets the pool left by the first, whose template has been destroyed. In that round
      // RegisterObject replaces the pool with one for the new template.
      const std::string name = std::string("Spawn") + (templateActive ? "A" : "I");
      SceneNode* tpl = MakeTemplate(name);
      tpl->AddComponent<Recorder>();
      tpl->SetActive(templateActive);
      if (reuse) SceneNodePool::RegisterObject(tpl, 1);
      // Drops what the template and a pre-allocated copy logged while being set up.
      Recorder::events.clear();
      SceneNode* copy = SceneNodePool::Instantiate(tpl, nullptr, glm::vec3(5, 0, 0));
      ASSERT_NE(copy, nullptr);
      EXPECT_TRUE(copy->ActiveInHierarchy());
      EXPECT_EQ(tpl->ActiveSelf(), templateActive) << "the template is left as it was";
      app.Step();
      // Searches for one entry because the rest of the list varies: new and reused copies log in a
      // different order, and an active template may add its own start. "Start(5)" can come from
      // the copy alone, as the template stands at x = 1.
      EXPECT_NE(std::find(Recorder::events.begin(), Recorder::events.end(), "Start(5)"),
                Recorder::events.end())
          << "its scripts ran";
      ASSERT_TRUE(SceneNodePool::ReturnToPool(copy));
      engine::Object::DestroyImmediate(tpl);
    }
  }
}

TEST_F(SceneNodePoolTest, NewAndReusedCopiesArePlacedAsAsked) {
  SceneNode* tpl = MakeTemplate("Sock");
  SceneNode* parent = SceneNode::Create("Turned");
  parent->GetTransform()->SetRotation(glm::angleAxis(glm::radians(30.0f), glm::vec3(1, 0, 0)));
  // With the parent scaled by 3, a local scale of 2 gives a world scale of 6. The checks below
  // read the local value, so a copy that compensated for its parent would fail.
  parent->GetTransform()->SetLocalScale({3, 3, 3});
  // 60 degrees about z differs from both the template's 90 about y and the parent's 30 about x, so
  // a match can come from neither of them.
  const glm::quat asked = glm::angleAxis(glm::radians(60.0f), glm::vec3(0, 0, 1));
  struct Case {
    const char* what;
    bool giveRotation, giveScale;
  };
  const Case cases[] = {{"all given", true, true}, {"template's rotation and scale", false, false}};
  for (bool reuse : {false, true}) {
    for (const Case& k : cases) {
      SCOPED_TRACE(std::string(reuse ? "reused: " : "new: ") + k.what);
      if (reuse) {  // one free copy waits in the pool
        // The pool is empty here, so this clones a copy, and returning it leaves exactly one free
        // for the call under test.
        SceneNode* warm = SceneNodePool::Instantiate(tpl);
        ASSERT_TRUE(SceneNodePool::ReturnToPool(warm));
      }
      const std::size_t freeBefore = FreeCount("Sock");
      SceneNode* copy = SceneNodePool::Instantiate(
          tpl, parent, glm::vec3(4, 5, 6), k.giveRotation ? std::optional(asked) : std::nullopt,
          k.giveScale ? std::optional(glm::vec3(0.5f)) : std::nullopt);
      ASSERT_NE(copy, nullptr);
      // A reused copy takes the count from 1 to 0; a new one leaves it at 0, which proves that it
      // was cloned and not taken from the list.
      EXPECT_EQ(FreeCount("Sock"), reuse ? freeBefore - 1 : freeBefore);
      EXPECT_EQ(copy->Parent(), parent);
      ExpectNear(copy->GetTransform()->Position(), {4, 5, 6});
      ExpectSameRotation(copy->GetTransform()->Rotation(),
                         k.giveRotation ? asked : tpl->GetTransform()->Rotation());
      ExpectNear(copy->GetTransform()->LocalScale(), k.giveScale ? glm::vec3(0.5f) : glm::vec3(2));
      ASSERT_TRUE(SceneNodePool::ReturnToPool(copy));
      // The return just above left one free copy. Taking it out again brings the count back to 0,
      // so that a following "new" case really has to clone.
      SceneNodePool::Instantiate("Sock");  // leave the pool empty for the next case
    }
  }
}

TEST_F(SceneNodePoolTest, AReusedCopyTakesTheTemplatesRectangleLayoutAgain) {
  SceneNode* tpl = SceneNode::CreateWithRectTransform("Row");
  tpl->GetRectTransform()->SetSizeDelta({120, 40});
  tpl->GetRectTransform()->SetPivot({0, 1});
  SceneNode* copy = SceneNodePool::Instantiate(tpl);
  EXPECT_EQ(copy->GetRectTransform()->SizeDelta(), glm::vec2(120, 40));
  // Changes the user makes to size and pivot must not reach the next user. They belong to the
  // rectangle layout, which resetting position, rotation and scale alone would not restore.
  copy->GetRectTransform()->SetSizeDelta({7, 7});
  copy->GetRectTransform()->SetPivot({0.5f, 0.5f});
  ASSERT_TRUE(SceneNodePool::ReturnToPool(copy));
  ASSERT_EQ(SceneNodePool::Instantiate("Row"), copy);
  EXPECT_EQ(copy->GetRectTransform()->SizeDelta(), glm::vec2(120, 40));
  EXPECT_EQ(copy->GetRectTransform()->Pivot(), glm::vec2(0, 1));
}

TEST_F(SceneNodePoolTest, ReturnResetsPlacementStopsBodiesAndStacksOnce) {
  SceneNode* tpl = MakeTemplate("Crate");
  SceneNode* body = SceneNode::Create("Body", tpl);
  body->AddComponent<engine::RigidBody>();
  SceneNode* kinematic = SceneNode::Create("Kinematic", tpl);
  kinematic->AddComponent<engine::RigidBody>()->SetIsKinematic(true);
  // Node activity and the kinematic flag are varied separately: this body is inactive and
  // kinematic, the next one inactive but not kinematic, and the first active and not kinematic.
  kinematic->SetActive(false);  // bodies on inactive nodes are reset too
  SceneNode* inactiveBody = SceneNode::Create("InactiveBody", tpl);
  inactiveBody->AddComponent<engine::RigidBody>();
  inactiveBody->SetActive(false);
  tpl->AddComponent<Recorder>();

  // The quaternion takes w first, so this is the identity rotation. All three placement values
  // differ from the template's and have to be undone by the return.
  SceneNode* copy = SceneNodePool::Instantiate(tpl, nullptr, glm::vec3(9, 9, 9),
                                               glm::quat(1, 0, 0, 0), glm::vec3(5, 5, 5));
  ASSERT_NE(copy, nullptr);
  // The `true` includes bodies on inactive nodes; without it the count of 3 could not be reached.
  auto bodies = copy->GetComponentsInChildren<engine::RigidBody>(true);
  ASSERT_EQ(bodies.size(), 3u);
  for (auto* b : bodies) {
    b->SetVelocity({1, 2, 3});
    b->SetAngularVelocity({4, 5, 6});
  }
  int callbacks = 0;
  SceneNodePool::RegisterOnReturned(copy, [&](SceneNode* n) {
    EXPECT_EQ(n, copy);
    ++callbacks;
  });
  Recorder::events.clear();

  EXPECT_TRUE(SceneNodePool::ReturnToPool(copy));
  // Returning a copy that is already free still succeeds and notifies again, but must not put it
  // on the free list twice, or two users would later be given the same node. The notices show the
  // order of work: the first carries x = 9, before the placement reset, and the second x = 1,
  // after it.
  EXPECT_TRUE(SceneNodePool::ReturnToPool(copy));

  EXPECT_EQ(Recorder::events,
            (std::vector<std::string>{"OnReturnedToPool(9)", "OnReturnedToPool(1)"}));
  EXPECT_EQ(callbacks, 2);
  EXPECT_EQ(FreeCount("Crate"), 1u);
  EXPECT_FALSE(SceneNodePool::IsUsed(copy));
  EXPECT_TRUE(SceneNodePool::Contains(copy));
  EXPECT_FALSE(copy->ActiveSelf());
  EXPECT_EQ(copy->Parent(), SceneNodePool::Instance()->Node());
  ExpectNear(copy->GetTransform()->Position(), {1, 2, 3});
  ExpectNear(copy->GetTransform()->LocalScale(), {2, 2, 2});
  ExpectSameRotation(copy->GetTransform()->Rotation(), tpl->GetTransform()->Rotation());
  for (auto* b : bodies) {
    // The kinematic body keeps the velocity set above, while the other two are stopped.
    const glm::vec3 expect = b->IsKinematic() ? glm::vec3(1, 2, 3) : glm::vec3(0.0f);
    ExpectNear(b->Velocity(), expect);
  }
}

TEST_F(SceneNodePoolTest, ANodeFromElsewhereBecomesTheTemplateAndFirstFreeCopy) {
  SceneNode* stray = SceneNode::Create("Stray");
  EXPECT_EQ(SceneNodePool::FindPool("Stray"), nullptr);
  EXPECT_TRUE(SceneNodePool::ReturnToPool(stray));
  auto pool = SceneNodePool::FindPool("Stray");
  ASSERT_NE(pool, nullptr);
  // The same node is now both the template and the one free copy, so the Instantiate by name below
  // hands out the template itself.
  EXPECT_EQ(pool->archetype.Get(), stray);
  EXPECT_TRUE(SceneNodePool::Contains(stray));
  EXPECT_EQ(SceneNodePool::Instantiate("Stray"), stray);
  EXPECT_TRUE(stray->ActiveInHierarchy());
  EXPECT_FALSE(SceneNodePool::Contains(stray));
}

TEST_F(SceneNodePoolTest, ARenamedCopyGoesToThePoolOfItsNewName) {
  SceneNode* tpl = MakeTemplate("Card");
  SceneNode* copy = SceneNodePool::Instantiate(tpl);
  // The return looks the pool up by the node's current name. "Renamed" has none, so the copy
  // becomes the template of a new pool, and "Card" stays at 0 because its single clone never came
  // back.
  copy->SetName("Renamed");
  EXPECT_TRUE(SceneNodePool::ReturnToPool(copy));
  EXPECT_EQ(FreeCount("Card"), 0u);
  EXPECT_EQ(FreeCount("Renamed"), 1u);
}

TEST_F(SceneNodePoolTest, ReturningACopyWhoseTemplateIsGoneLogsAndDestroysIt) {
  SceneNode* tpl = MakeTemplate("Gone");
  SceneNode* copy = SceneNodePool::Instantiate(tpl);
  engine::Object::DestroyImmediate(tpl);
  // The raw pointer cannot tell whether its node still exists; the Ref turns empty once the node
  // is destroyed.
  engine::Ref<SceneNode> ref(copy);
  EXPECT_FALSE(SceneNodePool::ReturnToPool(copy));
  EXPECT_TRUE(app.Log().Contains(engine::LogType::Error,
                                 "Tried to return SceneNode to pool without archetype: Gone"));
  app.Step();
  EXPECT_FALSE(ref);
  // Destroyed or missing templates and unknown names give nothing, silently.
  EXPECT_EQ(SceneNodePool::Instantiate("Gone"), nullptr);
  EXPECT_EQ(SceneNodePool::Instantiate("NeverRegistered"), nullptr);
  // The cast selects the overload that takes a template, so this tests a null template and not a
  // name.
  EXPECT_EQ(SceneNodePool::Instantiate(static_cast<SceneNode*>(nullptr)), nullptr);
}

TEST_F(SceneNodePoolTest, NothingHappensWhileTheApplicationShutsDown) {
  SceneNode* node = SceneNode::Create("Late");
  // The flag is static and makes OnDestroy of the singletons return early, so it is cleared right
  // after the one call it is meant for, before the fixture is torn down.
  Quarn::CachedSceneBehaviour::SetIsApplicationShuttingDown(true);
  const bool returned = SceneNodePool::ReturnToPool(node);
  Quarn::CachedSceneBehaviour::SetIsApplicationShuttingDown(false);
  EXPECT_FALSE(returned);
  EXPECT_TRUE(node->ActiveSelf());
  EXPECT_EQ(SceneNodePool::FindPool("Late"), nullptr);
}

TEST_F(SceneNodePoolTest, RegisteringANameAgainReplacesThePoolAndFreesItsCopies) {
  SceneNode* tpl = MakeTemplate("Leaf");
  auto first = SceneNodePool::RegisterObject(tpl, 3);
  ASSERT_EQ(first->freeInstances.size(), 3u);
  std::vector<engine::Ref<SceneNode>> oldCopies(first->freeInstances.begin(),
                                                first->freeInstances.end());
  SceneNode* poolNode = SceneNodePool::Instance()->Node();
  EXPECT_EQ(poolNode->ChildCount(), 3u);
  for (const auto& c : oldCopies) EXPECT_FALSE(c->ActiveSelf());

  auto second = SceneNodePool::RegisterObject(tpl, 2);
  EXPECT_EQ(SceneNodePool::FindPool("Leaf"), second);
  // The replaced copies may still hang under the pool's node until the frame has run; then 2
  // children remain of the 3 old and 2 new ones.
  app.Step();
  for (const auto& c : oldCopies) EXPECT_FALSE(c) << "copies of the replaced pool are freed";
  EXPECT_EQ(poolNode->ChildCount(), 2u);

  // A free copy destroyed by other code is skipped.
  engine::Object::DestroyImmediate(second->freeInstances.back().Get());
  // The free list is last in, first out, so the dead copy at the back is met first. It is dropped
  // and the one before it handed out, which leaves the list of two empty.
  SceneNode* handed = SceneNodePool::Instantiate("Leaf");
  ASSERT_NE(handed, nullptr);
  EXPECT_TRUE(second->freeInstances.empty());
  EXPECT_TRUE(handed->ActiveInHierarchy());
}

TEST_F(SceneNodePoolTest, AFreeCopyRegisteredAsTheNewTemplateIsKept) {
  SceneNode* tpl = MakeTemplate("Acorn");
  auto first = SceneNodePool::RegisterObject(tpl, 2);
  // One copy of the old pool is promoted and the other left behind, so the test sees both that the
  // new template is spared and that the cleanup still happens.
  engine::Ref<SceneNode> promoted(first->freeInstances.front().Get());
  engine::Ref<SceneNode> dropped(first->freeInstances.back().Get());
  auto second = SceneNodePool::RegisterObject(promoted.Get(), 1);
  app.Step();
  EXPECT_TRUE(promoted) << "the new template is not freed with the old pool's copies";
  EXPECT_FALSE(dropped);
  EXPECT_EQ(second->archetype.Get(), promoted.Get());
  ASSERT_EQ(second->freeInstances.size(), 1u);
  EXPECT_TRUE(second->freeInstances.front());
}

TEST_F(SceneNodePoolTest, TeardownDestroysEveryCopyItKnowsWithTheDestroyNotice) {
  SceneNode* tpl = MakeTemplate("Mole");
  tpl->AddComponent<Recorder>();
  // Nothing is returned between the three calls, so they give three different copies: one stays in
  // use, one is forgotten by the pool and one goes back to it.
  SceneNode* used = SceneNodePool::Instantiate(tpl);
  SceneNode* kept = SceneNodePool::Instantiate(tpl);
  SceneNode* free = SceneNodePool::Instantiate(tpl);
  SceneNodePool::ReturnToPool(free);
  SceneNodePool::RemoveFromPool(kept);
  engine::Ref<SceneNode> usedRef(used), keptRef(kept), freeRef(free);
  Recorder::events.clear();

  // The free copy is a child of this node and could go down with it, but the used one stands at
  // the scene root and dies only because the pool still tracks it. The copy passed to
  // RemoveFromPool is no longer tracked and survives.
  engine::Object::DestroyImmediate(SceneNodePool::Instance()->Node());
  app.Step();
  EXPECT_FALSE(usedRef);
  EXPECT_FALSE(freeRef);
  EXPECT_TRUE(keptRef);
  EXPECT_NE(
      std::find(Recorder::events.begin(), Recorder::events.end(), "OnParentBeingDestroyed(1)"),
      Recorder::events.end());
}

TEST_F(SceneNodePoolTest, AScenePlacedPoolPreAllocatesItsListOnce) {
  // Start without a registered pool.
  engine::Object::DestroyImmediate(SceneNodePool::Instance()->Node());
  SceneNode* tpl = MakeTemplate("Seed");
  SceneNode* other = MakeTemplate("Seed");  // same name: the later entry wins
  SceneNode* holder = SceneNode::Create("_PlacedPool");
  // Adding the component to an active node would run its creation hook at once, before
  // `poolObjects` is filled. The hook has to wait for SetActive(true) below.
  holder->SetActive(false);
  auto* pool = holder->AddComponent<SceneNodePool>();
  auto a = std::make_shared<Quarn::SceneNodePoolObject>(tpl);
  a->preAllocationCount = 2;
  auto b = std::make_shared<Quarn::SceneNodePoolObject>(other);
  b->preAllocationCount = 3;
  // The middle entry has no template and is dropped, which takes the list from 3 entries to 2.
  // Both others stay listed, although the pool for "Seed" ends up being the later one.
  pool->poolObjects = {a, std::make_shared<Quarn::SceneNodePoolObject>(), b};
  holder->SetActive(true);
  app.Step();

  ASSERT_EQ(SceneNodePool::Instance(), pool);
  EXPECT_EQ(pool->poolObjects.size(), 2u);
  EXPECT_EQ(SceneNodePool::FindPool("Seed"), b);
  EXPECT_EQ(b->freeInstances.size(), 3u);
  EXPECT_EQ(holder->ChildCount(), 3u) << "the replaced entry's copies do not linger";
  for (const auto& c : b->freeInstances) {
    EXPECT_FALSE(c->ActiveSelf());
    EXPECT_EQ(c->Name(), "Seed");
  }
}

// ---- pooled effects ------------------------------------------------------------------------

class PooledEffectTest : public SceneNodePoolTest {
 protected:
  SceneNode* MakeEffect(const std::string& name, bool loop, float timeOut, bool autoDestroy) {
    SceneNode* tpl = SceneNode::Create(name);
    auto* system = tpl->AddComponent<engine::ParticleSystem>();
    system->SetLoop(loop);
    // Half a second of emission plus particles that live 0.25 s means that an effect which does
    // not loop is over after about 0.75 s. The waits in the tests build on this.
    system->SetDuration(0.5f);
    system->SetStartLifetime(0.25f);
    auto* pooled = tpl->AddComponent<Quarn::PoolParticleSystem>();
    pooled->timeOut = timeOut;
    pooled->autoDestroy = autoDestroy;
    // An inactive template neither plays nor sends itself to the pool; its copies are active once
    // handed out all the same.
    tpl->SetActive(false);
    return tpl;
  }
};

TEST_F(PooledEffectTest, AnEffectThatDiesOutReturnsItselfAndRestartsOnReuse) {
  SceneNode* tpl = MakeEffect("Burst", false, -1, true);
  SceneNode* copy = SceneNodePool::Instantiate(tpl);
  copy->SetActive(true);
  auto* pooled = copy->GetComponent<Quarn::PoolParticleSystem>();
  auto* system = copy->GetComponent<engine::ParticleSystem>();
  app.Step();
  EXPECT_TRUE(system->IsPlaying());
  EXPECT_FALSE(pooled->IsInPool());
  // One second is past the 0.75 s the burst needs, so the return must have come from the
  // component, as the test makes no such call.
  app.AdvanceSeconds(1.0);
  EXPECT_TRUE(pooled->IsInPool());
  EXPECT_TRUE(SceneNodePool::Contains(copy));
  EXPECT_EQ(system->ParticleCount(), 0u);

  SceneNode* again = SceneNodePool::Instantiate("Burst");
  ASSERT_EQ(again, copy);
  EXPECT_FALSE(pooled->IsInPool()) << "the creation hook, run again, clears the flag";
  EXPECT_TRUE(system->IsPlaying());
}

TEST_F(PooledEffectTest, ALoopingEffectReturnsAfterItsTimeOut) {
  SceneNode* tpl = MakeEffect("Glow", true, 0.5f, false);
  SceneNode* copy = SceneNodePool::Instantiate(tpl);
  copy->SetActive(true);
  auto* pooled = copy->GetComponent<Quarn::PoolParticleSystem>();
  app.Step(20);  // 0.33 s
  EXPECT_FALSE(pooled->IsInPool());
  // 32 frames in all at 60 per second make about 0.53 s. Auto-destroy is off for this effect, so
  // the time-out must work without it.
  app.Step(12);  // past 0.5 s
  EXPECT_TRUE(pooled->IsInPool());
}

TEST_F(PooledEffectTest, AnEffectDisabledWhileHandedOutReturnsAtTheEndOfTheFrame) {
  // The time-out of 10 s is far beyond the frames stepped here, so it cannot be what brings the
  // copy back.
  SceneNode* tpl = MakeEffect("Spark", true, 10.0f, false);
  SceneNode* parent = SceneNode::Create("Holder");
  SceneNode* copy = SceneNodePool::Instantiate(tpl, parent);
  copy->SetActive(true);
  app.Step();
  // Deactivating the parent disables the copy through the hierarchy. The check right after shows
  // that the return is not made inside this call but by the end of the next frame.
  parent->SetActive(false);
  EXPECT_FALSE(SceneNodePool::Contains(copy));
  app.Step();
  EXPECT_TRUE(SceneNodePool::Contains(copy));
  EXPECT_EQ(copy->Parent(), SceneNodePool::Instance()->Node());
}

TEST_F(PooledEffectTest, AnEffectUnderADestroyedNodeSurvivesInThePool) {
  SceneNode* tpl = MakeEffect("Dust", true, -1, true);
  SceneNode* parent = SceneNode::Create("Doomed");
  SceneNode* copy = SceneNodePool::Instantiate(tpl, parent);
  copy->SetActive(true);
  engine::Ref<SceneNode> ref(copy), parentRef(parent);
  // The copy hangs under the doomed node and lives on only if it has moved to the pool before that
  // node's subtree is freed.
  Quarn::SceneNodeExtension::Destroy(parent);
  app.Step();
  EXPECT_FALSE(parentRef);
  // Asserted, not just expected, because the next line uses the raw pointer.
  ASSERT_TRUE(ref);
  EXPECT_TRUE(SceneNodePool::Contains(copy));
}

TEST_F(PooledEffectTest, AnEffectWithoutParticleSystemLogsAnError) {
  SceneNode* node = SceneNode::Create("Bare");
  node->AddComponent<Quarn::PoolParticleSystem>();
  EXPECT_TRUE(app.Log().Contains(engine::LogType::Error, "No particle system component attached"));
  app.Step(3);  // and then does nothing
  EXPECT_TRUE(node->ActiveSelf());
}

TEST_F(PooledEffectTest, ATrailReturnsWhenItEndsUnlessItLoops) {
  SceneNode* tpl = SceneNode::Create("Trail");
  tpl->AddComponent<FakeTrail>();
  tpl->AddComponent<Quarn::PoolExtendedTrailRenderer>();
  tpl->SetActive(false);
  SceneNode* copy = SceneNodePool::Instantiate(tpl);
  copy->SetActive(true);
  auto* trail = copy->GetComponent<FakeTrail>();
  EXPECT_EQ(trail->clears, 1) << "cleared when enabled";
  trail->looping = true;
  // The trail now counts as ended, so looping is the one thing that keeps the copy out of the
  // pool; clearing that flag below lets it return in the next frame.
  trail->alive = false;
  app.Step(3);
  EXPECT_TRUE(copy->ActiveSelf()) << "a looping trail never ends by itself";
  trail->looping = false;
  app.Step();
  EXPECT_TRUE(SceneNodePool::Contains(copy));
}

}  // namespace
}  // namespace PoolTest
