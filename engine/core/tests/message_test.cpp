/*
 * Sends messages by method name through a small tree of nodes and checks which scripts receive
 * them, in what order and with which argument. Handlers are found through the names registered in
 * Reflect and write the node's name and the message to a shared list. Each test takes that list
 * and also reads the captured log, where missing receivers, unfitting arguments and throwing
 * handlers are reported.
 */
#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/core/scene_node.h"
#include "engine/core/script.h"
#include "engine/testing/headless_app.h"

namespace messagetest {

// A function-local static is created on first use, so the list does not depend on initialization
// order between source files.
std::vector<std::string>& Calls() {
  static std::vector<std::string> calls;
  return calls;
}

struct Receiver : engine::Script {
  // The prefix is the name of the node the script sits on, which is how the tests tell receivers
  // of the same class apart.
  void OnPing() { Calls().push_back(Name() + ".OnPing"); }
  void OnNode(engine::SceneNode* node) { Calls().push_back(Name() + ".OnNode:" + node->Name()); }
  void OnCount(int n) { Calls().push_back(Name() + ".OnCount:" + std::to_string(n)); }
  void OnFail() { throw std::runtime_error("handler failed"); }
  ORLIN_REFLECT(Receiver);
};
// Inherits the handlers of its base and adds one.
struct DerivedReceiver : Receiver {
  void OnText(const std::string& s) { Calls().push_back(Name() + ".OnText:" + s); }
  ORLIN_REFLECT(DerivedReceiver);
};

}  // namespace messagetest

ORLIN_TYPE(messagetest::Receiver, engine::Script, "Test.Message.Receiver")
ORLIN_TYPE(messagetest::DerivedReceiver, messagetest::Receiver, "Test.Message.DerivedReceiver")
void messagetest::Receiver::Reflect(engine::ClassBuilder<Receiver>& b) {
  b.Method<&Receiver::OnPing>("OnPing")
      .Method<&Receiver::OnNode>("OnNode")
      .Method<&Receiver::OnCount>("OnCount")
      .Method<&Receiver::OnFail>("OnFail");
}
// Only the added handler is registered here. OnPing and the others are found through the base
// class named in ORLIN_TYPE.
void messagetest::DerivedReceiver::Reflect(engine::ClassBuilder<DerivedReceiver>& b) {
  b.Method<&DerivedReceiver::OnText>("OnText");
}

namespace {

using engine::SceneNode;
using engine::SendMessageOptions;
using messagetest::Calls;
using messagetest::DerivedReceiver;
using messagetest::Receiver;
using Strings = std::vector<std::string>;

class MessageTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Calls().clear();
    // root(R) -> a(R) -> a1(D), root -> b (inactive, D); plus a node without receivers.
    root = SceneNode::Create("root");
    a = SceneNode::Create("a", root);
    a1 = SceneNode::Create("a1", a);
    b = SceneNode::Create("b", root);
    root->AddComponent<Receiver>();
    a->AddComponent<Receiver>();
    a1->AddComponent<DerivedReceiver>();
    b->AddComponent<DerivedReceiver>();
    b->SetActive(false);
    // Created below a1 without any script, so that it can send upwards and also stand for a target
    // without a receiver.
    bare = SceneNode::Create("bare", a1);
  }
  Strings Take() {
    Strings out = Calls();
    Calls().clear();
    return out;
  }
  engine::HeadlessApp app;
  SceneNode *root, *a, *a1, *b, *bare;
};

TEST_F(MessageTest, BroadcastWalksTheSubtreeDepthFirstAndUpwardsWalksTheAncestors) {
  root->BroadcastMessage("OnPing");
  // A parent comes before its children, and the whole branch of a comes before b. The inactive
  // node b is reached as well.
  EXPECT_EQ(Take(), (Strings{"root.OnPing", "a.OnPing", "a1.OnPing", "b.OnPing"}));
  // The walk starts at bare itself, which has no script, and goes from the nearest ancestor to the
  // root.
  bare->SendMessageUpwards("OnCount", 3);
  EXPECT_EQ(Take(), (Strings{"a1.OnCount:3", "a.OnCount:3", "root.OnCount:3"}));
  a->SendMessage("OnNode", a1);
  EXPECT_EQ(Take(), (Strings{"a.OnNode:a1"}));
  // Only the derived class answers this one.
  root->BroadcastMessage("OnText", std::string("hi"), SendMessageOptions::DontRequireReceiver);
  EXPECT_EQ(Take(), (Strings{"a1.OnText:hi", "b.OnText:hi"}));
  EXPECT_EQ(app.Log().Count(engine::LogType::Error), 0u);
}

TEST_F(MessageTest, AMissingRequiredReceiverLogsAnError) {
  struct Case {
    // Kept as a function so that the message is sent inside the loop, after the log has been
    // cleared for that row.
    std::function<void()> send;
    const char* error;  // nullptr: no error expected
  };
  const Case cases[] = {
      {[&] { bare->SendMessage("OnPing"); }, "SendMessage OnPing has no receiver!"},
      {[&] { bare->BroadcastMessage("OnPing"); }, "BroadcastMessage OnPing has no receiver!"},
      {[&] { root->SendMessageUpwards("OnNothing"); },
       "SendMessageUpwards OnNothing has no receiver!"},
      {[&] { bare->SendMessage("OnPing", SendMessageOptions::DontRequireReceiver); }, nullptr},
      {[&] { root->BroadcastMessage("OnNothing", 1, SendMessageOptions::DontRequireReceiver); },
       nullptr},
  };
  for (const auto& c : cases) {
    app.Log().Clear();
    c.send();
    if (c.error) {
      EXPECT_EQ(app.Log().Count(engine::LogType::Error), 1u) << c.error;
      EXPECT_TRUE(app.Log().Contains(engine::LogType::Error, c.error)) << c.error;
    } else {
      EXPECT_EQ(app.Log().Count(engine::LogType::Error), 0u);
    }
  }
  // No handler ran in any row: bare has no script, and OnNothing is not registered.
  EXPECT_TRUE(Take().empty());
}

TEST_F(MessageTest, ArgumentsMustFitTheHandlerAndHandlerFailuresAreIsolated) {
  // A string does not convert to the handler's int, so the call is logged as an error and the
  // handler is not run. The list taken below confirms it.
  a->SendMessage("OnCount", std::string("three"));
  EXPECT_TRUE(app.Log().Contains(engine::LogType::Error, "Failed to call function OnCount"));
  a->SendMessage("OnCount");  // one-argument handler without argument
  EXPECT_EQ(app.Log().Count(engine::LogType::Error), 2u);
  a->SendMessage("OnPing", 42);  // a handler without parameter ignores the argument
  EXPECT_EQ(Take(), (Strings{"a.OnPing"}));

  // A throwing receiver is logged once and the message goes on to the next one.
  a->AddComponent<Receiver>();
  app.Log().Clear();
  a->SendMessage("OnFail");
  // Node a now has two receivers, and each of them throws. The count of two shows that the first
  // failure did not stop the delivery.
  EXPECT_EQ(app.Log().Count(engine::LogType::Exception), 2u);
  // Built-in callbacks are reachable by name as well.
  a->SendMessage("Update");
  // Receiver does not override Update, yet the name is found in its script base and counts as
  // received, so no missing receiver is reported.
  EXPECT_EQ(app.Log().Count(engine::LogType::Error), 0u);
}

}  // namespace
