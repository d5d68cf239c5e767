/*
 * Builds small node trees in a headless application and checks the node, component, renderer,
 * particle and sound helpers on them. Most tests share one fixture, whose tree is shaped so that
 * depth-first and breadth-first searches find different nodes first. A listening script writes the
 * notices it receives into one static list, which the fixture empties before each test. Some tests
 * switch play mode off for a single call and back on, and deferred destruction becomes visible
 * only once the application has been stepped.
 */
#include "foundation/extensions/scene_node_extension.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <string>
#include <vector>

#include "engine/core/application.h"
#include "engine/physics/rigid_body.h"
#include "engine/render/renderer.h"
#include "engine/testing/headless_app.h"
#include "foundation/extensions/component_extension.h"
#include "foundation/extensions/particle_system_extension.h"
#include "foundation/extensions/renderer_extension.h"
#include "foundation/pools/scene_node_pool.h"

namespace ExtensionTest {

// Not an engine::Component, so it exercises lookup by interface. The virtual destructor makes it
// polymorphic, which the dynamic_cast back to Marker requires.
struct IMarker {
  virtual ~IMarker() = default;
};

// Holds no data and only marks nodes; it can be looked up by class and by interface.
struct Marker : engine::Component, IMarker {
  ORLIN_REFLECT(Marker);
};

// Records the notices with the receiving node's own active flag at that moment.
struct Listener : engine::Script {
  // Static, so notices from several nodes land in one list in their order of arrival. A test that
  // checks the list twice clears it in between.
  static inline std::vector<std::string> events;
  // The text is the notice, the node holding this script, then in angle brackets the node passed
  // in with that node's own flag. "Activated:b1<b,off>" says that b1 was told about b while b was
  // still off. A null argument gives an empty name and off.
  void Note(const char* what, engine::SceneNode* arg) {
    events.push_back(std::string(what) + ":" + Node()->Name() + "<" + (arg ? arg->Name() : "") +
                     (arg && arg->ActiveSelf() ? ",on" : ",off") +
                     (arg && arg->IsDestroyPending() ? ",pending" : "") + ">");
  }
  void OnParentBeingActivated(engine::SceneNode* n) { Note("Activated", n); }
  void OnParentBeingDeactivated(engine::SceneNode* n) { Note("Deactivated", n); }
  void OnParentBeingDestroyed(engine::SceneNode* n) { Note("Destroyed", n); }
  void Ping() { events.push_back("Ping:" + Node()->Name()); }
  // The number becomes part of the text, so a lost or changed argument shows: 3 sent to a1 gives
  // Ping3:a1.
  void PingWith(int v) { events.push_back("Ping" + std::to_string(v) + ":" + Node()->Name()); }
  ORLIN_REFLECT(Listener);
};

}  // namespace ExtensionTest

ORLIN_TYPE(ExtensionTest::Marker, engine::Component, "ExtensionTest.Marker")
void ExtensionTest::Marker::Reflect(engine::ClassBuilder<Marker>&) {}
ORLIN_TYPE(ExtensionTest::Listener, engine::Script, "ExtensionTest.Listener")
void ExtensionTest::Listener::Reflect(engine::ClassBuilder<Listener>& b) {
  // Each handler is registered under a text name; the tests pass Ping and PingWith to SendMessage
  // as such texts.
  b.Method<&Listener::OnParentBeingActivated>("OnParentBeingActivated")
      .Method<&Listener::OnParentBeingDeactivated>("OnParentBeingDeactivated")
      .Method<&Listener::OnParentBeingDestroyed>("OnParentBeingDestroyed")
      .Method<&Listener::Ping>("Ping")
      .Method<&Listener::PingWith>("PingWith");
}

namespace ExtensionTest {
namespace {

using engine::SceneNode;
using Quarn::ComponentExtension;
using Quarn::SceneNodeExtension;

// Null becomes an empty text, so a lookup without a match can be compared like any other and
// nothing is dereferenced.
std::string NameOf(const engine::Component* c) {
  return c ? c->Node()->Name() : "";
}
// Keeps the given order, so comparing the result checks the order of the walk as well as its
// nodes.
std::string Names(const std::vector<SceneNode*>& nodes) {
  std::string out;
  for (auto* n : nodes) out += (out.empty() ? "" : ",") + n->Name();
  return out;
}

// root
//  +- a
//  |   +- a1   [Marker]   depth 2, first depth first
//  +- b (inactive) [Marker]  depth 1
//  |   +- b1
//  +- c
//      +- a    (a second "a", deeper)
class SceneNodeExtensionTest : public ::testing::Test {
 protected:
  SceneNodeExtensionTest() {
    Listener::events.clear();
    root = SceneNode::Create("root");
    a = SceneNode::Create("a", root);
    a1 = SceneNode::Create("a1", a);
    b = SceneNode::Create("b", root);
    b1 = SceneNode::Create("b1", b);
    c = SceneNode::Create("c", root);
    ca = SceneNode::Create("a", c);
    // The two Markers sit at different depths: breadth first meets b at depth 1 first, while depth
    // first goes down through a and meets a1.
    a1->AddComponent<Marker>();
    b->AddComponent<Marker>();
    // From here a1 holds the only active Marker, so a search from root that skips inactive nodes
    // has one possible result.
    b->SetActive(false);
  }

  // As a member, the application is constructed before the constructor body creates the first
  // node.
  engine::HeadlessApp app;
  // Plain pointers that own nothing and do not notice destruction; a test that destroys a node
  // must not use its pointer afterwards.
  SceneNode *root, *a, *a1, *b, *b1, *c, *ca;
};

// Each row wraps one lookup in a closure that returns text, so component, interface and child
// lookups share one comparison. The rows pin a difference that is easy to break: in
// SceneNodeExtension the flag that includes inactive nodes also changes the walk from depth first
// to breadth first, while ComponentExtension stays depth first with the same flag.
TEST_F(SceneNodeExtensionTest, LookupsFollowTheirWalkOrderAndActivityFilter) {
  struct Case {
    const char* what;
    std::function<std::string()> run;
    const char* expected;
  };
  const engine::Component* rootT = root->GetTransform();
  const std::vector<Case> cases = {
      {"depth first, active only",
       [&] { return NameOf(SceneNodeExtension::GetComponentInChildren<Marker>(root, false)); },
       "a1"},
      {"breadth first, inactive included",
       [&] { return NameOf(SceneNodeExtension::GetComponentInChildren<Marker>(root, true)); }, "b"},
      {"breadth first by class",
       [&] {
         // The overload taking a class at run time must agree with the template: b with inactive
         // nodes included, a1 without.
         return NameOf(
             SceneNodeExtension::GetComponentInChildren(root, engine::ClassOf<Marker>(), true));
       },
       "b"},
      {"depth first by class",
       [&] {
         return NameOf(
             SceneNodeExtension::GetComponentInChildren(root, engine::ClassOf<Marker>(), false));
       },
       "a1"},
      {"breadth first finds inactive only match",
       [&] {
         // The parent of b1 is b, so the search starts on an inactive node that carries the match
         // itself.
         return NameOf(SceneNodeExtension::GetComponentInChildren<Marker>(b1->Parent(), true));
       },
       "b"},
      {"inactive subtree without flag",
       [&] { return NameOf(SceneNodeExtension::GetComponentInChildren<Marker>(b, false)); }, ""},
      {"component: depth first, inactive included",
       [&] { return NameOf(ComponentExtension::GetComponentInChildren<Marker>(rootT, true)); },
       "a1"},
      {"component: own node only",
       [&] { return NameOf(ComponentExtension::GetComponent<Marker>(rootT, true)); }, ""},
      {"component: own node by class",
       [&] {
         // b is inactive, but the last argument lets its own Marker count. The row before gives
         // nothing for root, because Markers further down are not considered.
         return NameOf(
             ComponentExtension::GetComponent(b->GetTransform(), engine::ClassOf<Marker>(), true));
       },
       "b"},
      {"interfaces, active only",
       [&] {
         std::string s;
         // An IMarker has no node, so each result is cast back to Marker for its name. Names are
         // joined without a separator, which is why a1 followed by b reads a1b in the next row.
         for (auto* m : SceneNodeExtension::GetInterfacesInChildren<IMarker>(root))
           s += NameOf(dynamic_cast<Marker*>(m));
         return s;
       },
       "a1"},
      {"interfaces, inactive included",
       [&] {
         std::string s;
         for (auto* m : SceneNodeExtension::GetInterfacesInChildren<IMarker>(root, true))
           s += NameOf(dynamic_cast<Marker*>(m));
         return s;
       },
       "a1b"},
      {"deep child: direct child first",
       [&] {
         // Two nodes are named a, so the row compares pointers; a name alone could not tell the
         // direct child from the one under c.
         return SceneNodeExtension::FindChildWithName(root, "a") == a ? std::string("a")
                                                                      : std::string("?");
       },
       "a"},
      {"deep child: first subtree first",
       [&] { return SceneNodeExtension::FindChildWithName(root, "b1")->Parent()->Name(); }, "b"},
      {"deep child: never the node itself",
       [&] {
         // root bears the searched name but is only the starting point, so the result must be
         // null.
         return std::string(SceneNodeExtension::FindChildWithName(root, "root") ? "found" : "");
       },
       ""},
      {"name contains, inactive included",
       [&] { return Names(SceneNodeExtension::FindChilds(root, "B")); }, "b,b1"},
      {"name contains empty: everything",
       [&] { return Names(SceneNodeExtension::FindChilds(root, "")); }, "root,a,a1,b,b1,c,a"},
  };
  // The last two rows show that FindChilds ignores case, since "B" finds b and b1, and that it
  // includes the starting node, since the empty text returns root too.
  for (const Case& k : cases) EXPECT_EQ(k.run(), k.expected) << k.what;
}

TEST_F(SceneNodeExtensionTest, WalksVisitEveryNodeDepthFirst) {
  std::vector<SceneNode*> seen;
  SceneNodeExtension::ForEach(root, [&](SceneNode* n) { seen.push_back(n); });
  EXPECT_EQ(Names(seen), "root,a,a1,b,b1,c,a");
  seen.clear();
  // A node without children is still visited once, because the walk begins with the node itself.
  SceneNodeExtension::ForEach(a1, [&](SceneNode* n) { seen.push_back(n); });
  EXPECT_EQ(seen, std::vector<SceneNode*>{a1});

  // With false the layer stays on root and b1 keeps 0; the call without the argument reaches the
  // whole tree, including the inactive b and its child.
  SceneNodeExtension::SetLayer(root, 5, false);
  EXPECT_EQ(root->Layer(), 5);
  EXPECT_EQ(b1->Layer(), 0);
  SceneNodeExtension::SetLayer(root, 8);
  for (auto* n : {root, a, a1, b, b1, c, ca}) EXPECT_EQ(n->Layer(), 8) << n->Name();

  // The collider sits below the inactive b, so EnableColliders has to reach it there.
  auto* collider = b1->AddComponent<engine::Collider>();
  SceneNodeExtension::EnableColliders(root, false);
  EXPECT_FALSE(collider->Enabled());

  // With a Marker on both b and its child, the expected order also shows that a parent comes
  // before its children.
  b1->AddComponent<Marker>();
  std::vector<std::string> marked;
  SceneNodeExtension::ForEachComponent<Marker>(root,
                                               [&](Marker* m) { marked.push_back(NameOf(m)); });
  EXPECT_EQ(marked, (std::vector<std::string>{"a1", "b", "b1"}));
}

TEST_F(SceneNodeExtensionTest, ActivationNoticeComesBeforeTheChange) {
  // The listeners sit one level below the nodes being switched, since the notice goes to the
  // children and names the switched node.
  b1->AddComponent<Listener>();
  a1->AddComponent<Listener>();

  SceneNodeExtension::SetActiveAndNotifyChildren(a, true);  // already active: nothing
  EXPECT_TRUE(Listener::events.empty());

  SceneNodeExtension::SetActiveAndNotifyChildren(b, true);
  EXPECT_TRUE(b->ActiveSelf());
  SceneNodeExtension::SetActiveAndNotifyChildren(a, false);
  EXPECT_FALSE(a->ActiveSelf());
  // The flags are the ones from before each change: b still off, a still on. Comparing the whole
  // list also shows that neither listener heard about the other branch.
  EXPECT_EQ(Listener::events,
            (std::vector<std::string>{"Activated:b1<b,off>", "Deactivated:a1<a,on>"}));

  // Outside play mode only the flag changes.
  Listener::events.clear();
  // Play mode is a static setting outside the fixture, so the test turns it back on itself, right
  // after the one call that needs it off.
  engine::Application::SetPlaying(false);
  SceneNodeExtension::SetActiveAndNotifyChildren(a, true);
  engine::Application::SetPlaying(true);
  EXPECT_TRUE(a->ActiveSelf());
  EXPECT_TRUE(Listener::events.empty());
}

TEST_F(SceneNodeExtensionTest, DestroyNoticeComesBeforeTheDeferredDestruction) {
  a1->AddComponent<Listener>();
  c->AddComponent<Listener>();
  // A Ref tells whether its node still exists, which the plain fixture pointers cannot do.
  engine::Ref<SceneNode> aRef(a), cRef(c);

  SceneNodeExtension::Destroy(a);
  EXPECT_TRUE(aRef);
  // The text has no ",pending", so the notice went out before a was marked for destruction.
  EXPECT_EQ(Listener::events, std::vector<std::string>{"Destroyed:a1<a,on>"});
  // The call only schedules the destruction; the step carries it out and empties aRef.
  app.Step();
  EXPECT_FALSE(aRef);

  // With a delay of one second, c is still there after 0.5 seconds and gone after 0.5 + 0.6 = 1.1.
  SceneNodeExtension::Destroy(c, 1.0);
  app.AdvanceSeconds(0.5);
  EXPECT_TRUE(cRef);
  app.AdvanceSeconds(0.6);
  EXPECT_FALSE(cRef);

  // Outside play mode: at once, and silently.
  Listener::events.clear();
  // a and c are destroyed by now, so this part needs a node of its own.
  SceneNode* loner = SceneNode::Create("loner", root);
  loner->AddComponent<Listener>();
  engine::Ref<SceneNode> lonerRef(loner);
  engine::Application::SetPlaying(false);
  SceneNodeExtension::Destroy(loner);
  engine::Application::SetPlaying(true);
  // No step was taken since the call, so an empty Ref proves immediate destruction.
  EXPECT_FALSE(lonerRef);
  EXPECT_TRUE(Listener::events.empty());
}

TEST_F(SceneNodeExtensionTest, SendMessageReachesTheNodesOfEveryMatch) {
  // Marker chooses the nodes and Listener, on the same nodes, receives the message. b is inactive
  // and is expected to receive it all the same.
  a1->AddComponent<Listener>();
  b->AddComponent<Listener>();
  SceneNodeExtension::SendMessage<Marker>(root, "Ping");
  SceneNodeExtension::SendMessage<Marker>(root, "PingWith", engine::MessageValue(3));
  // The first message reaches both nodes before the second is sent, each time in tree order.
  EXPECT_EQ(Listener::events,
            (std::vector<std::string>{"Ping:a1", "Ping:b", "Ping3:a1", "Ping3:b"}));
  EXPECT_EQ(app.Log().Count(engine::LogType::Error), 0u);
}

TEST_F(SceneNodeExtensionTest, ClearChildrenGivesTheMatchingNodesToThePool) {
  root->AddComponent<Marker>();
  SceneNodeExtension::ClearChildren<Marker>(root, true);
  EXPECT_TRUE(Quarn::SceneNodePool::Contains(root)) << "the node itself carries a Marker";
  EXPECT_TRUE(Quarn::SceneNodePool::Contains(a1));
  // b is inactive and must be handed to the pool too.
  EXPECT_TRUE(Quarn::SceneNodePool::Contains(b));
}

TEST_F(SceneNodeExtensionTest, LocalBoundsHoldTheOriginAndTheMeshes) {
  // Moving root away from the world origin separates the two results: the local centre stays at 0
  // while the world centre is at 10.
  root->GetTransform()->SetPosition({10, 0, 0});
  engine::Bounds empty = SceneNodeExtension::GetLocalBounds(root);
  EXPECT_EQ(empty.center, glm::vec3(0.0f));
  EXPECT_EQ(empty.extents, glm::vec3(0.0f));
  EXPECT_EQ(SceneNodeExtension::GetWorldCenter(root), glm::vec3(10, 0, 0));

  auto mesh = std::make_shared<engine::Mesh>();
  mesh->SetVertices({{-1, -1, -1}, {1, 1, 1}});
  // The mesh spans -1 to 1 on each axis, so raised by 4 it covers y from 3 to 5. Taking in the
  // origin stretches the box down to y = 0 and leaves x and z at -1 to 1.
  a1->GetTransform()->SetLocalPosition({0, 4, 0});
  a1->AddComponent<engine::MeshFilter>()->SetSharedMesh(mesh);
  auto* renderer = a1->AddComponent<engine::MeshRenderer>();
  engine::Bounds box = SceneNodeExtension::GetLocalBounds(root);
  EXPECT_EQ(box.Min(), glm::vec3(-1, 0, -1));  // the origin stays inside
  EXPECT_EQ(box.Max(), glm::vec3(1, 5, 1));
  // A disabled renderer does not count, so the box shrinks back to a single point.
  renderer->SetEnabled(false);
  EXPECT_EQ(SceneNodeExtension::GetLocalBounds(root).Size(), glm::vec3(0.0f));
}

TEST(RendererExtensionTest, SortingOrderFollowsMinusHeight) {
  engine::HeadlessApp app;
  auto* r = SceneNode::Create("r")->AddComponent<engine::MeshRenderer>();
  // The order is y times -1000 made whole, so a higher node gets a lower order: -2.5 gives 2500,
  // and -0.0004 gives 0.4 and thus 0.
  struct Case {
    float y;
    int order;
  };
  // Far positions clamp to the int range and a NaN position gives 0 (no undefined cast).
  for (Case k : {Case{1.2345f, -1234}, Case{-0.0004f, 0}, Case{-2.5f, 2500},
                 Case{1e30f, std::numeric_limits<int>::min()},
                 Case{-1e30f, std::numeric_limits<int>::max()}, Case{std::nanf(""), 0}}) {
    r->GetTransform()->SetPosition({0, k.y, 0});
    Quarn::RendererExtension::UpdateSortingOrderByPosition(r);
    EXPECT_EQ(r->SortingOrder(), k.order) << k.y;
  }
}

TEST(ParticleSystemExtensionTest, PlayOneShotRestartsTheSystemAndItsChildren) {
  engine::HeadlessApp app;
  SceneNode* fx = SceneNode::Create("fx");
  auto* system = fx->AddComponent<engine::ParticleSystem>();
  auto* child = SceneNode::Create("child", fx)->AddComponent<engine::ParticleSystem>();
  // Live particles and a time other than 0 give the restart something to clear; without them the
  // zero checks below would prove nothing.
  system->Emit(3);
  child->Emit(2);
  system->SetTime(1.0f);
  // Only system is passed, yet child must come out emptied and playing as well.
  Quarn::ParticleSystemExtension::PlayOneShot(system, true);
  EXPECT_EQ(system->ParticleCount(), 0u);
  EXPECT_EQ(child->ParticleCount(), 0u);
  EXPECT_EQ(system->Time(), 0.0f);
  EXPECT_TRUE(system->IsPlaying());
  EXPECT_TRUE(child->IsPlaying());
  Quarn::ParticleSystemExtension::EnableEmission(system, false);
  EXPECT_FALSE(system->IsEmitting());
}

TEST_F(SceneNodeExtensionTest, PlaySoundUsesOrAddsTheNodesSourceAndKeepsOnePlaying) {
  std::string error;
  auto clip = [&](const char* name) {
    // The clips differ only in name, so the name later tells which one the source holds.
    return engine::AudioClip::Create(name, 1, 8000, std::vector<float>(8000, 0.1f), error);
  };
  SceneNode* node = SceneNode::Create("Speaker");
  engine::AudioSource* source = SceneNodeExtension::PlaySound(node, clip("one"), nullptr, 0.5f);
  // An ASSERT, because the lines below dereference source.
  ASSERT_TRUE(source);
  EXPECT_EQ(node->GetComponent<engine::AudioSource>(), source);
  EXPECT_TRUE(source->IsPlaying());
  EXPECT_EQ(source->Volume(), 0.5f);
  // The call left out the loop argument, so this pins its default.
  EXPECT_FALSE(source->Loop());

  // Moves playback off the start. The unchanged sample position after the next call then shows
  // that the new clip took over in mid-play instead of starting again from 0.
  app.Step(10);
  const auto at = source->TimeSamples();
  EXPECT_GT(at, 0);
  // A playing source goes on with the new clip; volume 0 (or the default -1) keeps the volume.
  EXPECT_EQ(SceneNodeExtension::PlaySound(node, clip("two"), nullptr, 0.0f, true), source);
  EXPECT_TRUE(source->IsPlaying());
  EXPECT_EQ(source->TimeSamples(), at);
  EXPECT_EQ(source->Clip()->Name(), "two");
  EXPECT_TRUE(source->Loop());
  EXPECT_EQ(source->Volume(), 0.5f);

  SceneNodeExtension::StopSound(node);
  EXPECT_FALSE(source->IsPlaying());
  source->SetEnabled(false);
  SceneNodeExtension::PlaySound(node, clip("three"));
  EXPECT_FALSE(source->IsPlaying());  // a disabled source is given the clip, not started
  EXPECT_EQ(source->Clip()->Name(), "three");
  // Three sounds were given to the node and it still has one source, so the existing one is reused
  // even while disabled.
  EXPECT_EQ(node->GetComponents<engine::AudioSource>().size(), 1u);
  SceneNodeExtension::StopSound(SceneNode::Create("Silent"));  // no source: nothing
}

}  // namespace
}  // namespace ExtensionTest
