// Behaviours: frame lists only for the callbacks a class overrides, execution order, and the
// hierarchy notifications.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/behaviour.h"
#include "engine/core/lifecycle.h"
#include "engine/core/scene_node.h"
#include "engine/core/script.h"
#include "engine/testing/headless_app.h"
#include "recording_script.h"

namespace behaviourtest {

using coretest::Journal;

// Overrides none of the frame callbacks, so it is the zero case: the table below expects no entry
// for it in the four lists.
struct NoHooks : engine::Script {};
struct UpdateOnly : engine::Script {
 protected:
  // The text names the class where the override is written, so a DerivedUpdate component journals
  // "UpdateOnly.Update" too.
  void Update() override { Journal().push_back("UpdateOnly.Update"); }
};
// Inherits its parent's override.
struct DerivedUpdate : UpdateOnly {};
// The overrides are private because a class defaults to private access. A virtual call through the
// base still reaches them, and the frame list check must count them just like protected ones.
class PrivateLateAndGui : public engine::Script {
  void LateUpdate() override { Journal().push_back("Private.LateUpdate"); }
  void OnGUI() override { Journal().push_back("Private.OnGUI"); }
};
// Registered: added by class name, its frame callbacks come from the registry.
struct RegisteredFixed : engine::Script {
  ORLIN_REFLECT(RegisteredFixed);

 protected:
  void FixedUpdate() override { Journal().push_back("RegisteredFixed.FixedUpdate"); }
};

// Order only goes into the journal text here. The execution order itself is set in the Reflection
// specialisations below, which repeat the number by hand, so the two must be kept equal for the
// journal to tell the truth.
template <int Order>
struct Ordered : engine::Script {
  ORLIN_REFLECT(Ordered);

 protected:
  void Update() override { Journal().push_back("order " + std::to_string(Order)); }
};

// A plain behaviour that records its hooks.
struct Listener : engine::Behaviour {
  std::string label = "l";

 protected:
  void OnEnable() override { Note("OnEnable"); }
  void OnDisable() override { Note("OnDisable"); }
  void OnTransformParentChanged() override { Note("ParentChanged"); }
  void OnTransformChildrenChanged() override { Note("ChildrenChanged"); }

 private:
  void Note(const char* what) { Journal().push_back(label + "." + what); }
};

}  // namespace behaviourtest

ORLIN_TYPE(behaviourtest::RegisteredFixed, engine::Script, "Test.Behaviour.RegisteredFixed")
void behaviourtest::RegisteredFixed::Reflect(engine::ClassBuilder<RegisteredFixed>&) {}

// Written out for one value of the template, as is the one for 7 below. A new Order value used as
// a component needs its own specialisation, declared before the first use that would instantiate
// the general one. The static local builds the class description on the first Get, and later calls
// return the same object.
template <>
struct engine::Reflection<behaviourtest::Ordered<-5>> {
  static const ClassInfo& Get() {
    static const ClassInfo* info = BuildClass<behaviourtest::Ordered<-5>, Script>(
        "Test.Behaviour.OrderedFirst",
        [](ClassBuilder<behaviourtest::Ordered<-5>>& b) { b.ExecutionOrder(-5); });
    return *info;
  }
};
template <>
struct engine::Reflection<behaviourtest::Ordered<7>> {
  static const ClassInfo& Get() {
    static const ClassInfo* info = BuildClass<behaviourtest::Ordered<7>, Script>(
        "Test.Behaviour.OrderedLast",
        [](ClassBuilder<behaviourtest::Ordered<7>>& b) { b.ExecutionOrder(7); });
    return *info;
  }
};
// Stays empty because the lambda handed to BuildClass in each specialisation does the set-up that
// other classes do in Reflect.
template <int Order>
void behaviourtest::Ordered<Order>::Reflect(engine::ClassBuilder<Ordered>&) {}

namespace {

using behaviourtest::Listener;
using coretest::Journal;
using engine::Lifecycle;
using engine::SceneNode;
using FC = engine::Lifecycle::FrameCallback;
using Strings = std::vector<std::string>;

class BehaviourTest : public ::testing::Test {
 protected:
  // The journal is shared by the tests, so it is emptied here. Members are constructed before this
  // body runs, so anything noted while the app starts is dropped as well.
  BehaviourTest() { Journal().clear(); }
  engine::HeadlessApp app;
};

TEST_F(BehaviourTest, ScriptsJoinOnlyTheFrameListsOfTheHooksTheirClassOverrides) {
  struct Case {
    const char* what;
    std::size_t fixed, update, late, gui;
    void (*add)(SceneNode*);
  };
  // Each row adds one component to a fresh node. The numbers are whole list sizes, so they hold
  // only while no other script is in the lists.
  const Case cases[] = {
      {"no hook", 0, 0, 0, 0, [](SceneNode* n) { n->AddComponent<behaviourtest::NoHooks>(); }},
      {"Update only", 0, 1, 0, 0,
       [](SceneNode* n) { n->AddComponent<behaviourtest::UpdateOnly>(); }},
      {"inherited Update", 0, 1, 0, 0,
       [](SceneNode* n) { n->AddComponent<behaviourtest::DerivedUpdate>(); }},
      {"private overrides", 0, 0, 1, 1,
       [](SceneNode* n) { n->AddComponent<behaviourtest::PrivateLateAndGui>(); }},
      {"registered, added by name", 1, 0, 0, 0,
       [](SceneNode* n) { n->AddComponent("Test.Behaviour.RegisteredFixed"); }},
      {"every hook", 1, 1, 1, 1,
       [](SceneNode* n) { n->AddComponent<coretest::RecordingScript>(); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    SceneNode* node = SceneNode::Create("n");
    c.add(node);
    EXPECT_EQ(Lifecycle::FrameListCount(FC::FixedUpdate), c.fixed);
    EXPECT_EQ(Lifecycle::FrameListCount(FC::Update), c.update);
    EXPECT_EQ(Lifecycle::FrameListCount(FC::LateUpdate), c.late);
    EXPECT_EQ(Lifecycle::FrameListCount(FC::Gui), c.gui);
    node->SetActive(false);  // leaves every list
    // The counts are unsigned and tiny, so a sum of zero means that each of the four lists is
    // empty.
    EXPECT_EQ(Lifecycle::FrameListCount(FC::Update) + Lifecycle::FrameListCount(FC::Gui) +
                  Lifecycle::FrameListCount(FC::FixedUpdate) +
                  Lifecycle::FrameListCount(FC::LateUpdate),
              0u);
    // Removes the node before the next row, which again expects the lists to hold its own
    // component only.
    engine::Object::DestroyImmediate(node);
  }
}

TEST_F(BehaviourTest, AScriptOverridingOnlyUpdateIsCalledInUpdateOnlyAndStillStarts) {
  SceneNode* node = SceneNode::Create("n");
  node->AddComponent<behaviourtest::UpdateOnly>();
  node->AddComponent<behaviourtest::PrivateLateAndGui>();
  app.Step(2, 0.02);
  // Two steps give two rounds of Update, LateUpdate and OnGUI. Neither class overrides
  // FixedUpdate, so the fixed steps leave no trace in the journal.
  EXPECT_EQ(Journal(), (Strings{"UpdateOnly.Update", "Private.LateUpdate", "Private.OnGUI",
                                "UpdateOnly.Update", "Private.LateUpdate", "Private.OnGUI"}));
}

TEST_F(BehaviourTest, FrameCallbacksRunByExecutionOrderThenByEnableOrder) {
  SceneNode* node = SceneNode::Create("n");
  node->AddComponent<behaviourtest::Ordered<7>>();
  node->AddComponent<behaviourtest::UpdateOnly>();
  node->AddComponent<behaviourtest::Ordered<-5>>();
  node->AddComponent<behaviourtest::Ordered<7>>();
  app.Step();
  // The components were added as 7, UpdateOnly, -5, 7, so running them in the order they were
  // added would fail here. UpdateOnly sets no order of its own and comes between -5 and 7.
  EXPECT_EQ(Journal(), (Strings{"order -5", "UpdateOnly.Update", "order 7", "order 7"}));
}

TEST_F(BehaviourTest, APlainBehaviourSeesEnableAndDisableWhenItOrAnAncestorChanges) {
  SceneNode* root = SceneNode::Create("root");
  SceneNode* child = SceneNode::Create("child", root);
  auto* l = child->AddComponent<Listener>();
  EXPECT_TRUE(l->IsActiveAndEnabled());
  l->SetEnabled(false);
  l->SetEnabled(true);
  root->SetActive(false);
  EXPECT_FALSE(l->IsActiveAndEnabled());
  root->SetActive(true);
  engine::Object::DestroyImmediate(root);
  // The six entries in turn: added to an active node, disabled, enabled, root made inactive, root
  // active again, root destroyed. The component's own flag and an ancestor's state lead to the
  // same two hooks.
  EXPECT_EQ(Journal(), (Strings{"l.OnEnable", "l.OnDisable", "l.OnEnable", "l.OnDisable",
                                "l.OnEnable", "l.OnDisable"}));
}

TEST_F(BehaviourTest, HierarchyChangesNotifyTheEnabledBehavioursConcerned) {
  SceneNode* a = SceneNode::Create("a");
  SceneNode* b = SceneNode::Create("b");
  SceneNode* moved = SceneNode::Create("moved", a);
  SceneNode* below = SceneNode::Create("below", moved);
  SceneNode* sibling = SceneNode::Create("sibling", a);
  // The label is set only after AddComponent returns, so OnEnable has already been noted under the
  // default "l". Clearing the journal below drops those entries, along with the OnDisable of
  // "off".
  auto listen = [](SceneNode* n, const char* label) { n->AddComponent<Listener>()->label = label; };
  listen(a, "a");
  listen(b, "b");
  listen(below, "below");
  auto* off = sibling->AddComponent<Listener>();
  off->label = "off";
  off->SetEnabled(false);  // a disabled behaviour hears nothing
  Journal().clear();

  moved->SetParent(b);
  // The moved node has no listener itself. Its child "below" hears that a parent further up
  // changed, then the old parent a and the new parent b hear that their children changed, in that
  // order.
  EXPECT_EQ(Journal(), (Strings{"below.ParentChanged", "a.ChildrenChanged", "b.ChildrenChanged"}));
  Journal().clear();

  SceneNode::Create("added", b);
  SceneNode* second = SceneNode::Create("second", b);
  second->SetSiblingIndex(0);
  engine::Object::DestroyImmediate(second);
  // One entry for each step above: "added" created, "second" created, "second" moved to index 0,
  // "second" destroyed.
  EXPECT_EQ(Journal(), (Strings{"b.ChildrenChanged", "b.ChildrenChanged", "b.ChildrenChanged",
                                "b.ChildrenChanged"}));
}

}  // namespace
