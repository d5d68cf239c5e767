// Listeners saved in scene data on controls' events: a target, a registered method and an
// optional argument, called in order after the listeners code added.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/assets/scene_data.h"
#include "engine/core/clone.h"
#include "engine/core/scene_node.h"
#include "engine/core/script.h"
#include "engine/testing/headless_app.h"
#include "engine/testing/log_capture.h"
#include "engine/ui/controls/button.h"
#include "engine/ui/controls/slider.h"
#include "engine/ui/events/event_data.h"

namespace listenertest {

// Points at the call list of the fixture now alive and is null between tests. The methods of Shop
// write through it unchecked, so they may run only while such a fixture exists.
std::vector<std::string>* g_calls = nullptr;

// Each method logs its node's name, its own name and its argument as one string. The name is read
// at the time of the call, so renaming a node afterwards tells a clone's target from the
// original's.
struct Shop : engine::Script {
  void Buy(int count) {
    g_calls->push_back(Node()->Name() + ".Buy(" + std::to_string(count) + ")");
  }
  void Open() { g_calls->push_back(Node()->Name() + ".Open()"); }
  void Say(std::string text) { g_calls->push_back(Node()->Name() + ".Say(" + text + ")"); }
  void Volume(float v) {
    // std::to_string prints a float with six decimals, so 1.5 is logged as "1.500000".
    g_calls->push_back(Node()->Name() + ".Volume(" + std::to_string(v) + ")");
  }
  void Muted(bool on) {
    g_calls->push_back(Node()->Name() + std::string(on ? ".Muted(on)" : ".Muted(off)"));
  }
  ORLIN_REFLECT(Shop);
};

}  // namespace listenertest

ORLIN_TYPE(listenertest::Shop, engine::Script, "Test.Listeners.Shop")
void listenertest::Shop::Reflect(engine::ClassBuilder<Shop>& b) {
  // These registered strings are what a saved listener's "method" is matched against. A name not
  // listed here, such as "Sell", is refused when the document is parsed.
  b.Method<&Shop::Buy>("Buy")
      .Method<&Shop::Open>("Open")
      .Method<&Shop::Say>("Say")
      .Method<&Shop::Volume>("Volume")
      .Method<&Shop::Muted>("Muted");
}

namespace {

using namespace engine;

class PersistentListenersTest : public ::testing::Test {
 protected:
  // The constructor body runs after the members are built, so calls_ already exists when its
  // address is taken. The destructor body clears the pointer before calls_ is destroyed.
  PersistentListenersTest() { listenertest::g_calls = &calls_; }
  ~PersistentListenersTest() override { listenertest::g_calls = nullptr; }

  // Splices the given component list into Panel, beside a node with a Shop, so listeners reach
  // their target by the path "Root/Shop". Returns the root, or null if the document has errors;
  // callers assert on that before they go on.
  SceneNode* Build(const std::string& controls) {
    SceneData data = SceneData::Parse(R"({"nodes": [{"name": "Root", "children": [
        {"name": "Shop", "components": [{"class": "Test.Listeners.Shop"}]},
        {"name": "Panel", "rectTransform": {}, "components": [)" +
                                      controls + "]}]}]}");
    EXPECT_TRUE(data.Ok()) << (data.Ok() ? "" : data.Errors()[0]);
    return data.Ok() ? data.Instantiate().roots[0] : nullptr;
  }

  HeadlessApp app_;
  std::vector<std::string> calls_;
};

TEST_F(PersistentListenersTest, AClickCallsTheSavedListenersInOrderAfterTheCodeAddedOnes) {
  // The first listener names the component as well as the node, the other two just the node. Both
  // forms must lead to the method on Shop. The arguments cover a number, none at all and a string.
  SceneNode* root = Build(R"({"class": "Engine.UI.Button", "fields": {"m_OnClick": [
      {"target": {"$ref": "Root/Shop", "component": "Shop"}, "method": "Buy", "argument": 3},
      {"target": {"$ref": "Root/Shop"}, "method": "Open"},
      {"target": {"$ref": "Root/Shop"}, "method": "Say", "argument": "hello"}]}})");
  ASSERT_NE(root, nullptr);
  auto* button = root->FindChild("Panel")->GetComponent<Button>();
  // This listener is added after the saved ones were loaded, yet "code" is expected first in the
  // list. The order is by kind of listener, not by time of adding.
  button->onClick.Add([this] { calls_.push_back("code"); });
  BaseEventData e(nullptr);
  button->OnSubmit(e);
  EXPECT_EQ(calls_,
            (std::vector<std::string>{"code", "Shop.Buy(3)", "Shop.Open()", "Shop.Say(hello)"}));

  // A clone's listeners target the clone's own nodes.
  SceneNode* copy = Instantiate(root);
  // The rename touches just the copy's nodes. Had the clone's listeners kept their old target, the
  // log would read "Shop.Buy(3)" and not "CopiedShop.Buy(3)".
  copy->SetName("Copy");
  copy->FindChild("Shop")->SetName("CopiedShop");
  calls_.clear();
  copy->FindChild("Panel")->GetComponent<Button>()->OnSubmit(e);
  // The first entry is a saved listener's call, so the "code" listener did not come along into the
  // clone; it would have run ahead of the saved ones. at() throws on an empty list, where an index
  // would be undefined behaviour.
  EXPECT_EQ(calls_.at(0), "CopiedShop.Buy(3)");
}

TEST_F(PersistentListenersTest, WithoutAFixedArgumentTheEventsValueIsPassed) {
  // The maximum of 2 leaves room for the 1.5 set below. The toggle starts off so that switching it
  // on is a real change. Its second listener has a fixed argument, which must win over the event's
  // own value: Say receives "toggled", not the bool.
  SceneNode* root = Build(R"({"class": "Engine.UI.Slider", "fields": {"m_MaxValue": 2,
      "m_OnValueChanged": [{"target": {"$ref": "Root/Shop"}, "method": "Volume"}]}},
     {"class": "Engine.UI.Toggle", "fields": {"m_IsOn": false, "m_OnValueChanged": [
      {"target": {"$ref": "Root/Shop"}, "method": "Muted"},
      {"target": {"$ref": "Root/Shop"}, "method": "Say", "argument": "toggled"}]}})");
  ASSERT_NE(root, nullptr);
  root->FindChild("Panel")->GetComponent<Slider>()->SetValue(1.5f);
  root->FindChild("Panel")->GetComponent<Toggle>()->SetIsOn(true);
  EXPECT_EQ(calls_, (std::vector<std::string>{"Shop.Volume(1.500000)", "Shop.Muted(on)",
                                              "Shop.Say(toggled)"}));
}

TEST_F(PersistentListenersTest, AListenerThatNamesNothingCallableIsAnErrorOfTheDocument) {
  struct Case {
    const char* listener;
    const char* error;
  };
  // In the second case Shop does have Buy, but the target picks the node's Transform, so the
  // search is confined to the component named. The later cases leave out a required key, give an
  // argument that is not a single plain value, and add a key that listeners do not have.
  const Case cases[] = {
      {R"({"target": {"$ref": "Root/Shop"}, "method": "Sell"})", "has no method 'Sell'"},
      {R"({"target": {"$ref": "Root/Shop", "component": "Transform"}, "method": "Buy"})",
       "has no method 'Buy'"},
      {R"({"target": {"$ref": "Root/None"}, "method": "Buy"})", "Root/None"},
      {R"({"method": "Buy"})", "needs a \"target\""},
      {R"({"target": {"$ref": "Root/Shop"}})", "needs a \"method\""},
      {R"({"target": {"$ref": "Root/Shop"}, "method": "Buy", "argument": [1]})",
       "expected null, a bool, a number or a string"},
      {R"({"target": {"$ref": "Root/Shop"}, "method": "Buy", "extra": 1})", "extra"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.listener);
    SceneData data = SceneData::Parse(std::string(R"({"nodes": [{"name": "Root", "children": [
        {"name": "Shop", "components": [{"class": "Test.Listeners.Shop"}]},
        {"name": "B", "rectTransform": {}, "components": [
          {"class": "Engine.UI.Button", "fields": {"m_OnClick": [)") +
                                      c.listener + "]}}]}]}]}");
    // All of these are found by Parse alone. The document is never instantiated here and no event
    // is raised.
    ASSERT_FALSE(data.Ok());
    EXPECT_NE(data.Errors()[0].find(c.error), std::string::npos) << data.Errors()[0];
  }
}

TEST_F(PersistentListenersTest, AnArgumentOfAnotherTypeIsLoggedAndTheNextListenerStillRuns) {
  // A string for Buy's int parameter passes parsing, since Build expects a document without
  // errors. The mismatch comes to light only when the click makes the call.
  SceneNode* root = Build(R"({"class": "Engine.UI.Button", "fields": {"m_OnClick": [
      {"target": {"$ref": "Root/Shop", "component": "Shop"}, "method": "Buy", "argument": "x"},
      {"target": {"$ref": "Root/Shop"}, "method": "Open"}]}})");
  ASSERT_NE(root, nullptr);
  BaseEventData e(nullptr);
  root->FindChild("Panel")->GetComponent<Button>()->OnSubmit(e);
  // Buy must be skipped entirely, not called with a converted or default value, and the failed
  // call must not cut the rest of the list short.
  EXPECT_EQ(calls_, (std::vector<std::string>{"Shop.Open()"}));
  EXPECT_TRUE(app_.Log().Contains(LogType::Error, "the argument does not match its parameter"));
}

}  // namespace
