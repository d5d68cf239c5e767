/*
 * Checks route finding between the nodes of a state machine, the neighbour graph built from its
 * transitions and the priority queue of the same search code. The fixture starts with five
 * unconnected states, and a test draws the edges it needs with Link before it asks for a path.
 * Edges are directed, and the order of the Link calls matters because it decides ties. Errors are
 * read back from the log of the headless app.
 */
#include <gtest/gtest.h>

#include "engine/testing/headless_app.h"
#include "state_machine_fixture.h"
#include "statemachine/graphs/astar/graph_controller_extension.h"

namespace smtest {
namespace {

using Quarn::Graphs::GraphControllerExtension;
using Quarn::Graphs::SerializedNode;
using Quarn::Graphs::Astar::AstarNode;
using Quarn::Graphs::Astar::AstarUtility;
using Quarn::Graphs::Astar::PriorityQueue;
using Quarn::StateMachine::SerializedState;
using Quarn::StateMachine::SerializedStateMachine;
using Quarn::StateMachine::SerializedTransition;

class PathSearchTest : public ::testing::Test {
 protected:
  PathSearchTest() {
    for (const char* name : {"A", "B", "C", "D", "E"}) {
      auto state = std::make_shared<SerializedState>();
      state->SetName(name);
      machine.AddNode(state);
    }
  }
  SerializedNode* N(const char* name) { return machine.FindNodeByName(name); }
  // Names the transition after both ends, so A to B is "AB". The returned pointer does not own it:
  // the source node's transition list has to keep it alive.
  SerializedTransition* Link(const char* from, const char* to) {
    auto t = std::make_shared<SerializedTransition>();
    t->SetName(std::string(from) + to);
    t->SetSource(N(from));
    t->SetDestination(N(to));
    N(from)->AddTransition(t);
    return t.get();
  }
  // Starts from an empty list, so an empty result means that GetPath appended nothing.
  std::vector<std::string> Path(const char* from, const char* to) {
    std::vector<SerializedNode*> list;
    GraphControllerExtension::GetPath(machine, list, N(from), N(to));
    std::vector<std::string> names;
    for (SerializedNode* n : list) names.push_back(n->Name());
    return names;
  }

  // Declared before the machine, so the app exists before any state is made and outlives them all.
  engine::HeadlessApp app;
  SerializedStateMachine machine;
};

TEST_F(PathSearchTest, TheFewestStepsWinAndTiesGoToTheEarlierTransition) {
  Link("A", "C");
  Link("C", "E");
  Link("E", "D");
  // The route through C takes three steps (A, C, E, D) and this one two, so B wins although A's
  // first transition leads to C.
  Link("A", "B");
  Link("B", "D");
  EXPECT_EQ(Path("A", "D"), (std::vector<std::string>{"A", "B", "D"}));
  Link("C", "D");  // now two routes of two steps: A's first transition leads to C
  EXPECT_EQ(Path("A", "D"), (std::vector<std::string>{"A", "C", "D"}));
  // A path from a node to itself holds that one node, which keeps it distinct from the empty "no
  // route" result.
  EXPECT_EQ(Path("B", "B"), (std::vector<std::string>{"B"}));
  EXPECT_TRUE(Path("D", "A").empty()) << "no route";
}

TEST_F(PathSearchTest, NodesOutsideTheTreeAreLoggedAndLeaveTheListAsItWas) {
  Link("A", "B");
  SerializedState stranger;
  // Filled beforehand so that a call that clears or replaces the list would show.
  std::vector<SerializedNode*> list{N("E")};
  GraphControllerExtension::GetPath(machine, list, &stranger, N("B"));
  EXPECT_TRUE(app.Log().Contains(engine::LogType::Error, "Start node not found"));
  GraphControllerExtension::GetPath(machine, list, N("A"), &stranger);
  EXPECT_TRUE(app.Log().Contains(engine::LogType::Error, "End node not found"));
  ASSERT_EQ(list.size(), 1u);
  GraphControllerExtension::GetPath(machine, list, N("A"), N("B"));
  ASSERT_EQ(list.size(), 3u);
  EXPECT_EQ(list[0], N("E")) << "what the list held stays in place";
  EXPECT_EQ(list[1], N("A"));
  EXPECT_EQ(list[2], N("B"));
}

TEST_F(PathSearchTest, ParallelTransitionsMakeOneNeighbour) {
  SerializedTransition* first = Link("A", "B");
  Link("A", "B");
  auto broken = std::make_shared<SerializedTransition>();
  broken->SetName("Broken");
  // Not a node of the machine, which is what makes the transition to it broken.
  SerializedState elsewhere;
  broken->SetDestination(&elsewhere);
  N("A")->AddTransition(broken);
  std::map<SerializedNode*, AstarNode*> nodes;
  const auto graph = AstarUtility::CreateGraph(machine, nodes);
  ASSERT_EQ(graph.size(), 5u);
  AstarNode* a = nodes.at(N("A"));
  // Two transitions to B count as one neighbour and the broken one adds none; the lookup below
  // yields the earlier of the two.
  ASSERT_EQ(a->Neighbors().size(), 1u);
  EXPECT_EQ(a->GetTransitionToNeighbor(nodes.at(N("B"))), first);
  EXPECT_EQ(a->GetTransitionToNeighbor(nodes.at(N("C"))), nullptr);
  EXPECT_TRUE(app.Log().Contains(engine::LogType::Error, "broken transition: Broken"));
  // C is no neighbour of A, so the distance is the largest float, widened to double without loss.
  EXPECT_EQ(GraphControllerExtension::Distance(a, nodes.at(N("C"))),
            static_cast<double>(std::numeric_limits<float>::max()));
}

TEST(PriorityQueueTest, LowestPriorityFirstAndFirstInFirstOutWithinOne) {
  PriorityQueue<double, int> queue;
  queue.Enqueue(2, 20);
  queue.Enqueue(2, 21);
  queue.Enqueue(1, 10);
  EXPECT_EQ(queue.Dequeue(), 10);
  EXPECT_EQ(queue.Dequeue(), 20);
  EXPECT_EQ(queue.Dequeue(), 21);
  EXPECT_TRUE(queue.IsEmpty());
}

}  // namespace
}  // namespace smtest
