/*
 * Checks which notifications the relay passes on, in what order, and how long its node and
 * subscribers last. Static handlers and bus listeners write to the same list, so one comparison
 * covers both the content and the order. Most tests subscribe first, which also creates the relay,
 * and then trigger the engine or call the relay directly.
 */
#include "platform/lifecycle/detect_application_quit.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "engine/core/application.h"
#include "engine/core/engine.h"
#include "engine/core/scene_manager.h"
#include "engine/core/scene_node.h"
#include "engine/core/transform.h"
#include "engine/testing/headless_app.h"
#include "foundation/events/event_system.h"
#include "foundation/events/game_events.h"

namespace Quarn {
namespace {

// Counts instead of only searching, so that a second relay beside the first would be noticed.
std::size_t RelayNodes() {
  std::size_t n = 0;
  for (engine::SceneNode* node : engine::SceneManager::DontDestroyOnLoadScene().GetRootNodes())
    if (node->Name() == "_DetectApplicationQuit") ++n;
  return n;
}

// Records static events and bus events into one list, in the order they arrive.
class LifecycleRelayTest : public ::testing::Test {
 protected:
  // Also called by the reset test to add the listeners again, so it must hold nothing that may run
  // only once.
  void SetUp() override {
    EventSystem::Instance().AddListener<ApplicationQuitEvent>(quitListener_);
    EventSystem::Instance().AddListener<ApplicationFocusEvent>(focusListener_);
    EventSystem::Instance().AddListener<ApplicationPauseEvent>(pauseListener_);
  }
  void TearDown() override {
    EventSystem::Instance().RemoveListener<ApplicationQuitEvent>(quitListener_);
    EventSystem::Instance().RemoveListener<ApplicationFocusEvent>(focusListener_);
    EventSystem::Instance().RemoveListener<ApplicationPauseEvent>(pauseListener_);
    engine::Application::SetPlatform(platform_);  // not reset with the engine
  }

  // The name goes in front of each entry, which tells several subscribers apart in the list.
  void SubscribeAll(const std::string& name) {
    DetectApplicationQuit::OnApplicationQuitEvent().Add([this, name] { Record(name + ":quit"); });
    DetectApplicationQuit::OnApplicationFocusEvent().Add(
        [this, name](bool f) { Record(name + ":focus " + (f ? "true" : "false")); });
    DetectApplicationQuit::OnApplicationPauseEvent().Add(
        [this, name](bool p) { Record(name + ":pause " + (p ? "true" : "false")); });
  }
  void Record(std::string what) { calls.push_back(std::move(what)); }

  engine::HeadlessApp app;
  std::vector<std::string> calls;

 private:
  // Read while the fixture is built, before a test can switch to the editor platform, so TearDown
  // can put it back.
  engine::RuntimePlatform platform_ = engine::Application::Platform();
  // The delegates are members so that TearDown can remove the same ones that SetUp added.
  EventSystem::EventDelegate<ApplicationQuitEvent> quitListener_{
      [this](ApplicationQuitEvent&) { Record("bus:quit"); }};
  EventSystem::EventDelegate<ApplicationFocusEvent> focusListener_{
      [this](ApplicationFocusEvent& e) {
        Record(std::string("bus:focus ") + (e.IsFocused ? "true" : "false"));
      }};
  EventSystem::EventDelegate<ApplicationPauseEvent> pauseListener_{
      [this](ApplicationPauseEvent& e) {
        Record(std::string("bus:pause ") + (e.IsPaused ? "true" : "false"));
      }};
};

TEST_F(LifecycleRelayTest, FirstSubscriptionCreatesTheRelayOnceAtItsPlace) {
  // SetUp has already added the bus listeners, so this also shows that listening on the bus alone
  // creates no relay.
  ASSERT_EQ(RelayNodes(), 0u);
  SubscribeAll("a");
  ASSERT_EQ(RelayNodes(), 1u);
  SubscribeAll("b");
  EXPECT_EQ(RelayNodes(), 1u);
  engine::Transform* t = DetectApplicationQuit::Instance()->cachedTransform();
  EXPECT_EQ(t->Position(), glm::vec3(0.0f, 0.0f, -1.0f));
}

TEST_F(LifecycleRelayTest, FocusRaisesTheStaticEventThenTheBusEventInSubscriptionOrder) {
  SubscribeAll("a");
  SubscribeAll("b");
  engine::Engine::SetApplicationFocused(false);
  engine::Engine::SetApplicationFocused(true);
  // The bus listeners were added in SetUp, before a and b, yet come last for each change: the
  // order comes from the relay, not from the time of subscribing.
  EXPECT_EQ(calls, (std::vector<std::string>{"a:focus false", "b:focus false", "bus:focus false",
                                             "a:focus true", "b:focus true", "bus:focus true"}));
}

TEST_F(LifecycleRelayTest, QuitWithoutSubscribersStillSendsTheBusEvent) {
  // Creates the relay without adding a handler, so that there is something to receive the quit.
  DetectApplicationQuit::Instance();
  engine::Engine::RequestQuit();
  EXPECT_EQ(calls, (std::vector<std::string>{"bus:quit"}));
}

TEST_F(LifecycleRelayTest, QuitReachesSubscribersBeforeTheBusAndKeepsTheShutdownFlag) {
  SubscribeAll("a");
  engine::Engine::RequestQuit();
  EXPECT_EQ(calls, (std::vector<std::string>{"a:quit", "bus:quit"}));
  // The relay overrides MarksShutdownOnQuit to return false, so relaying a quit does not set the
  // flag.
  EXPECT_FALSE(CachedSceneBehaviour::IsApplicationShuttingDown());
}

TEST_F(LifecycleRelayTest, InTheEditorFocusRaisesNothingButQuitRaisesBoth) {
  engine::Application::SetPlatform(engine::RuntimePlatform::LinuxEditor);
  SubscribeAll("a");
  engine::Engine::SetApplicationFocused(false);
  // Called directly because the engine's pause does not reach the relay; this tests the editor
  // check itself.
  DetectApplicationQuit::Instance()->OnApplicationPaused(true);
  EXPECT_TRUE(calls.empty());
  engine::Engine::RequestQuit();
  EXPECT_EQ(calls, (std::vector<std::string>{"a:quit", "bus:quit"}));
}

TEST_F(LifecycleRelayTest, EnginePauseRaisesNoPauseEventButTheExplicitCallDoes) {
  SubscribeAll("a");
  engine::Engine::SetApplicationPaused(true);
  engine::Engine::SetApplicationPaused(false);
  EXPECT_TRUE(calls.empty());
  DetectApplicationQuit::Instance()->OnApplicationPaused(true);
  // The static method skips the editor check but ends in the same two steps, so both calls leave a
  // pair of entries.
  DetectApplicationQuit::RaiseApplicationPauseEvent(false);
  EXPECT_EQ(calls, (std::vector<std::string>{"a:pause true", "bus:pause true", "a:pause false",
                                             "bus:pause false"}));
}

TEST_F(LifecycleRelayTest, UnsubscribedHandlerIsNotCalledAndTheEmptyHandlerStays) {
  auto& quit = DetectApplicationQuit::OnApplicationQuitEvent();
  // The one handler is the empty one added by StaticInit.
  ASSERT_EQ(quit.Count(), 1u);
  engine::EventHandle h = quit.Add([this] { Record("gone"); });
  quit.Remove(h);
  EXPECT_EQ(quit.Count(), 1u);
  engine::Engine::RequestQuit();
  EXPECT_EQ(calls, (std::vector<std::string>{"bus:quit"}));
}

TEST_F(LifecycleRelayTest, ThrowingSubscriberDoesNotKeepLaterOnesFromSaving) {
  // Added before a, so the entries of a and of the bus show that the exception stopped neither the
  // later handler nor the bus event.
  DetectApplicationQuit::OnApplicationQuitEvent().Add([] { throw std::runtime_error("disk"); });
  SubscribeAll("a");
  engine::Engine::RequestQuit();
  EXPECT_EQ(calls, (std::vector<std::string>{"a:quit", "bus:quit"}));
  EXPECT_TRUE(app.Log().Contains(engine::LogType::Exception, "disk"));
}

TEST_F(LifecycleRelayTest, EngineResetStartsAFreshRelayWithoutOldSubscribers) {
  SubscribeAll("old");
  // Clears the static events, which drops the subscriber named old.
  engine::Engine::Reset();
  SetUp();  // the event bus is reset with the engine as well
  SubscribeAll("new");
  // The new subscription has created a relay again; a count of 1 means the old node is not left
  // beside it.
  EXPECT_EQ(RelayNodes(), 1u);
  engine::Engine::SetApplicationFocused(false);
  EXPECT_EQ(calls, (std::vector<std::string>{"new:focus false", "bus:focus false"}));
}

}  // namespace
}  // namespace Quarn
