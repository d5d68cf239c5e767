/*
 * Checks the tree of nested state machines that a controller holds: how it is listed and searched,
 * how a node picks its successor, and how the tree is cloned. A node asks its transitions in
 * order, the first that holds and leads somewhere wins, and its conditions alone are told, which
 * is when a trigger is consumed. The clone tests compare two trees that share identities but no
 * objects, and then destroy one to see that the other still works. Each test loads its own
 * controller, so added nodes and set triggers do not carry over.
 */
#include <gtest/gtest.h>

#include "engine/core/object.h"
#include "engine/testing/headless_app.h"
#include "foundation/core/mode_exceptions.h"
#include "state_machine_fixture.h"
#include "statemachine/conditions/core_conditions.h"
#include "statemachine/graphs/graph_utilities.h"
#include "statemachine/graphs/serialized_node.h"

namespace smtest {
namespace {

using Quarn::Graphs::GraphUtilities;
using Quarn::Graphs::SerializedGraph;
using Quarn::Graphs::SerializedNode;
using Quarn::StateMachine::SerializedState;
using Quarn::StateMachine::SerializedStateMachine;
using Quarn::StateMachine::SerializedTransition;

// Keeps the order it is given, so comparing the result also checks the order of traversal.
std::vector<std::string> Names(const std::vector<SerializedGraph*>& graphs) {
  std::vector<std::string> out;
  for (SerializedGraph* g : graphs) out.push_back(g->Name());
  return out;
}

// The index must name a SerializedTransition. The result is null if its first condition is of
// another class.
CountingCondition* Counting(SerializedNode& node, int transition) {
  auto* t = dynamic_cast<SerializedTransition*>(node.GetTransitionAt(transition));
  return dynamic_cast<CountingCondition*>(t->GetConditionAt(0));
}

class GraphModelTest : public ::testing::Test {
 protected:
  engine::HeadlessApp app;
  std::shared_ptr<TestController> controller = LoadController(SampleDocument());
  // Refers into the controller's tree, so it must come after controller and is valid while that is
  // held.
  SerializedStateMachine& root = *controller->StateMachine();
};

TEST_F(GraphModelTest, ALoadedControllerListsItsGraphsAndNodesInNestedOrder) {
  // The siblings A and B come before A1, which lies inside A: a whole level is listed before the
  // next one down.
  EXPECT_EQ(Names(root.GraphsRecursive()), (std::vector<std::string>{"A", "B", "A1"}));
  std::vector<std::string> nodes;
  for (SerializedNode* n : root.NodesRecursive()) nodes.push_back(n->Name());
  EXPECT_EQ(nodes, (std::vector<std::string>{"Idle", "Run", "Deep", "Far"}));
  EXPECT_EQ(root.TransitionCount(), 3);

  // The references of the document: parents, sources, the owning controller and identities.
  SerializedNode* deep = root.FindNodeByName("Deep");
  ASSERT_TRUE(deep);
  EXPECT_EQ(deep->Parent()->Name(), "A1");
  EXPECT_EQ(deep->Parent()->Parent()->Name(), "A");
  EXPECT_EQ(deep->Controller(), controller.get());
  // The default node of A is Deep, which is not A's own child but sits one level lower, in A1.
  EXPECT_EQ(root.GetGraph(0)->DefaultNode(), deep);
  EXPECT_EQ(root.FindParent(deep->Parent())->Name(), "A");
  EXPECT_EQ(root.FindParent(root.GetGraph(0)), &root);
  SerializedNode* idle = root.FindNodeByName("Idle");
  EXPECT_EQ(idle->GetTransitionAt(0)->Source(), idle);
  EXPECT_EQ(idle->GetTransitionAt(1)->Destination(), root.FindNodeByName("Run"));
  EXPECT_EQ(idle->GetTransitionAt(0)->FromSlot(), "Out");
  // The hash is worked out from the identity text, so equal identities give equal hashes in
  // different trees.
  EXPECT_EQ(deep->GuidHash(), GraphUtilities::StringToHash(deep->Guid()));
  EXPECT_NE(deep->GuidHash(), 0);
  EXPECT_EQ(root.FindNode(deep->GuidHash()), deep);
  EXPECT_EQ(root.FindNode(deep->Guid()), deep);
  // The search for a graph includes the machine it starts from.
  EXPECT_EQ(root.FindGraph(root.Guid()), &root);
  // The root itself holds two nodes, Idle and Run, so 2 is the first index past the end.
  EXPECT_THROW(root.GetNode(2), engine::ArgumentOutOfRangeException);
}

TEST_F(GraphModelTest, TheFirstQualifyingTransitionWinsAndOnlyItIsTold) {
  SerializedNode& idle = *root.FindNodeByName("Idle");
  controller->SetTrigger("go");
  // Idle's transition 0 is muted, 1 waits for "go" and leads to Run, and 2 leads to Far without
  // needing the trigger. With "go" set, the search stops at 1.
  EXPECT_EQ(idle.GetNextNode(), root.FindNodeByName("Run"));
  EXPECT_EQ(Counting(idle, 0)->validated, 0) << "a muted transition is not asked";
  EXPECT_EQ(Counting(idle, 1)->transitioned, 1);
  EXPECT_EQ(Counting(idle, 2)->validated, 0) << "later transitions are not asked";
  EXPECT_FALSE(controller->GetBool("go")) << "the winner's trigger is consumed";

  // Without the trigger the second does not validate; the third wins.
  EXPECT_EQ(idle.GetNextNode(), root.FindNodeByName("Far"));
  // Still 1 from the first call: in the second round this transition was asked but did not win.
  EXPECT_EQ(Counting(idle, 1)->transitioned, 1);
  EXPECT_EQ(Counting(idle, 2)->transitioned, 1);

  // A transition that validates but leads nowhere is passed over without being told.
  auto nowhere = std::make_shared<SerializedTransition>();
  // Kept in a variable of its own so that its counters can be read after the transition has been
  // passed over.
  auto counting = std::make_shared<CountingCondition>();
  nowhere->AddCondition(counting);
  std::vector<SerializedTransition*> list{nowhere.get()};
  EXPECT_EQ(GraphUtilities::ValidateTransitions(list), nullptr);
  EXPECT_EQ(counting->validated, 1);
  EXPECT_EQ(counting->transitioned, 0);
}

TEST_F(GraphModelTest, ADestinationGraphWinsOverTheDestinationNode) {
  auto transition = std::make_shared<SerializedTransition>();
  // Both destinations are set. The result below is none rather than Idle, so a graph that yields
  // no node does not fall back to the node.
  transition->SetDestination(root.FindNodeByName("Idle"));
  transition->SetDestinationGraph(root.GetGraph(1));
  // Machine B has no entry transition and no default state: it yields no node.
  EXPECT_EQ(transition->GetNextNode(), nullptr);
  transition->SetDestinationGraph(root.GetGraph(0));
  // Machine A has a default node, so entering the graph resolves to Deep.
  EXPECT_EQ(transition->GetNextNode(), root.FindNodeByName("Deep"));
}

TEST_F(GraphModelTest, BreadthFirstOrderFollowsDestinationsOnce) {
  std::vector<SerializedNode*> order;
  root.GetOrderedNodesBreadthFirst(order, root.FindNodeByName("Idle"));
  // Must stop the test on a mismatch, because the next lines index into the list. Deep is absent,
  // as no destination reached from Idle leads to it.
  ASSERT_EQ(order.size(), 3u);
  EXPECT_EQ(order[1]->Name(), "Run");
  EXPECT_EQ(order[2]->Name(), "Far");
}

TEST_F(GraphModelTest, AlookupByNameFindsTheEnclosingGraphsNodeFirst) {
  // A second "Run" in sub-machine B comes after the root's own.
  auto copy = std::make_shared<SerializedState>();
  copy->SetName("Run");
  root.GetGraph(1)->AddNode(copy);
  EXPECT_EQ(root.FindNodeByName("Run")->Parent(), &root);
}

TEST_F(GraphModelTest, ACloneKeepsIdentitiesAndIsASeparateTree) {
  // Instantiate returns a more general type, so the result is cast back, and the cast also proves
  // that the clone kept its class.
  auto clone = std::dynamic_pointer_cast<TestController>(
      controller->Instantiate(engine::HideFlags::DontSave));
  ASSERT_TRUE(clone);
  EXPECT_EQ(clone->Name(), controller->Name());
  EXPECT_EQ(clone->GetHideFlags(), engine::HideFlags::DontSave);
  SerializedStateMachine& cloneRoot = *clone->StateMachine();
  ASSERT_NE(&cloneRoot, &root);
  // The address differs but the identity is the same. That lets a hash taken from one tree find
  // its counterpart in another.
  EXPECT_EQ(cloneRoot.Guid(), root.Guid());
  EXPECT_EQ(Names(cloneRoot.GraphsRecursive()), Names(root.GraphsRecursive()));

  const auto authoredNodes = root.NodesRecursive();
  const auto clonedNodes = cloneRoot.NodesRecursive();
  ASSERT_EQ(clonedNodes.size(), authoredNodes.size());
  // Both trees list their nodes in the same order, so equal positions are counterparts; the size
  // check above keeps the index valid for both lists.
  for (std::size_t i = 0; i < clonedNodes.size(); ++i) {
    EXPECT_NE(clonedNodes[i], authoredNodes[i]);
    EXPECT_EQ(clonedNodes[i]->Guid(), authoredNodes[i]->Guid());
    EXPECT_EQ(clonedNodes[i]->GuidHash(), authoredNodes[i]->GuidHash());
    // A search by an authored hash in the clone must give the clone's node, not the authored one.
    EXPECT_EQ(cloneRoot.FindNode(authoredNodes[i]->GuidHash()), clonedNodes[i]);
    EXPECT_EQ(clonedNodes[i]->Controller(), clone.get());
  }
  // The default node inside a sub-graph points at the cloned node.
  SerializedGraph* clonedA = cloneRoot.GetGraph(0);
  EXPECT_EQ(clonedA->DefaultNode(), cloneRoot.FindNodeByName("Deep"));
  EXPECT_EQ(clonedA->Parent(), &cloneRoot);
  // Transitions, conditions and actions are the clone's own, re-pointed into the clone.
  SerializedNode& idle = *cloneRoot.FindNodeByName("Idle");
  auto* go = dynamic_cast<SerializedTransition*>(idle.GetTransitionAt(1));
  EXPECT_NE(go, root.FindNodeByName("Idle")->GetTransitionAt(1));
  EXPECT_EQ(go->Source(), &idle);
  EXPECT_EQ(go->Destination(), cloneRoot.FindNodeByName("Run"));
  // The back reference from condition to transition has to follow as well, not just the downward
  // links.
  EXPECT_EQ(go->GetConditionAt(0)->ParentObject(), go);
  auto* run = dynamic_cast<SerializedState*>(cloneRoot.FindNodeByName("Run"));
  EXPECT_EQ(run->GetActionAt(0)->Parent(), run);
  EXPECT_NE(run->GetActionAt(0),
            dynamic_cast<SerializedState*>(root.FindNodeByName("Run"))->GetActionAt(0));

  // Destroying the clone leaves the authored tree whole.
  engine::Ref<SerializedNode> clonedIdle(&idle);
  engine::Object::DestroyImmediate(clone.get());
  app.Step();
  EXPECT_FALSE(clonedIdle);
  clone.reset();
  SerializedNode& authoredIdle = *root.FindNodeByName("Idle");
  EXPECT_FALSE(authoredIdle.IsDestroyed());
  // "go" was never set in this test, so the choice falls to Far; the transitions, conditions and
  // destinations of the authored tree still work.
  EXPECT_EQ(authoredIdle.GetNextNode(), root.FindNodeByName("Far"));
  EXPECT_EQ(root.GetGraph(0)->DefaultNode(), root.FindNodeByName("Deep"));
}

TEST_F(GraphModelTest, ATransitionIntoTheRootFromASubGraphIsRepointedToTheClonedRoot) {
  SerializedNode* deep = root.FindNodeByName("Deep");
  auto back = std::make_shared<SerializedTransition>();
  back->SetSource(deep);
  back->SetSourceGraph(&root);
  // The target is the root machine itself, an ancestor of the transition's own node. Left as it
  // was, the copy would lead out of the clone and into the authored tree.
  back->SetDestinationGraph(&root);
  deep->AddTransition(back);
  auto clone = controller->Instantiate(engine::HideFlags::None);
  auto* cloneRoot = clone->Graph();
  // Deep had no transitions in the sample, so the added one is at index 0.
  auto* clonedBack = cloneRoot->FindNodeByName("Deep")->GetTransitionAt(0);
  EXPECT_EQ(clonedBack->SourceGraph(), cloneRoot);
  EXPECT_EQ(clonedBack->DestinationGraph(), cloneRoot);
  // Entering the cloned root resolves to its default node, Idle.
  EXPECT_EQ(clonedBack->GetNextNode(), cloneRoot->FindNodeByName("Idle"));
}

TEST_F(GraphModelTest, SettingTheRootGraphIsOnlyForTheEditorOutsidePlay) {
  // The headless application counts as playing, so the call is refused, and the graph must be
  // unchanged afterwards.
  EXPECT_THROW(controller->SetGraph(nullptr), Quarn::EditorOnlyException);
  EXPECT_EQ(controller->Graph(), &root);
}

}  // namespace
}  // namespace smtest
