/*
 * Drives the watcher through a headless engine with a fake pinger, so that no packet leaves and
 * each test decides when and how a ping ends. Changes to the simulated device and app state go in
 * through the engine's setters, Step lets the frame routines run, and results are read from the
 * watcher, the recorded bus events and the call list. Completing a ping acts at once, while a
 * routine waiting for it needs one more Step.
 */
#include "platform/network/detect_network_reachability.h"

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/application.h"
#include "engine/core/engine.h"
#include "engine/testing/headless_app.h"
#include "foundation/events/event_system.h"
#include "foundation/events/game_events.h"
#include "foundation/jobs/tasklet.h"

namespace Quarn {
namespace {

// Records the pings and completes them when the test says.
class FakePinger : public Pinger {
 public:
  // Stores the completion without calling it, so the ping stays in flight until Complete.
  void SendAsync(const PingRequest& request, Completion onCompleted) override {
    requests.push_back(request);
    pending.push_back(std::move(onCompleted));
  }
  // Runs the callback directly on the test's thread and leaves it in the list, so indices stay
  // stable; at() throws for a ping that was not sent.
  void Complete(std::size_t index, PingCompletion completion) { pending.at(index)(completion); }
  static PingCompletion Reply(PingStatus status) { return PingCompletion{false, "", status}; }

  std::vector<PingRequest> requests;
  std::vector<Completion> pending;
};

// Installs the fake pinger before a test creates the watcher and collects the reachability events
// of the bus in events_.
class ReachabilityTest : public ::testing::Test {
 protected:
  ReachabilityTest() {
    Pinger::Install(pinger_);
    EventSystem::Instance().AddListener<NetworkReachabilityEvent>(listener_);
  }
  // The listener captures this fixture, so it must leave the bus before the fixture goes. The
  // platform is put back because a test may switch it to the editor.
  ~ReachabilityTest() override {
    EventSystem::Instance().RemoveListener<NetworkReachabilityEvent>(listener_);
    engine::Application::SetPlatform(platform_);
  }

  // Declared first, so the engine exists before the other members are set up and is destroyed
  // after them.
  engine::HeadlessApp app_;
  std::shared_ptr<FakePinger> pinger_ = std::make_shared<FakePinger>();
  std::vector<NetworkReachability> events_;
  std::vector<std::string> calls_;
  // Read while the fixture is built, before a test can change it.
  engine::RuntimePlatform platform_ = engine::Application::Platform();

 private:
  EventSystem::EventDelegate<NetworkReachabilityEvent> listener_{
      [this](NetworkReachabilityEvent& e) { events_.push_back(e.Reachability); }};
};

TEST_F(ReachabilityTest, ReportsEachChangeOnceOnTheBusThenTheEvent) {
  DetectNetworkReachability* watcher = DetectNetworkReachability::Instance();
  watcher->OnInternetReachabilityChanged.Add([this] { calls_.push_back("changed"); });
  app_.Step();
  EXPECT_EQ(events_,
            (std::vector<NetworkReachability>{NetworkReachability::ReachableViaLocalAreaNetwork}));
  // Five more frames on the same network must add no event.
  app_.Step(5);
  EXPECT_EQ(events_.size(), 1u);
  // Going offline is the second change: the bus has then seen two, the handler added after
  // Instance just one.
  engine::Application::SetInternetReachability(engine::NetworkReachability::NotReachable);
  app_.Step(2);
  EXPECT_EQ(events_.back(), NetworkReachability::NotReachable);
  EXPECT_EQ(events_.size(), 2u);
  EXPECT_EQ(calls_.size(), 1u);  // subscribed after the first change
}

// Runs all cases on one watcher. A fit network ends with a successful ping and true; an unfit one
// sends nothing and must clear the true left by the case before.
TEST_F(ReachabilityTest, PingsOnlyOnAFitNetwork) {
  struct Case {
    engine::NetworkReachability reachability;
    bool allowCarrier;
    bool pings;
  };
  const std::vector<Case> cases = {
      {engine::NetworkReachability::ReachableViaLocalAreaNetwork, false, true},
      {engine::NetworkReachability::ReachableViaCarrierDataNetwork, false, false},
      {engine::NetworkReachability::ReachableViaCarrierDataNetwork, true, true},
      {engine::NetworkReachability::NotReachable, true, false},
  };
  DetectNetworkReachability* watcher = DetectNetworkReachability::Instance();
  for (const Case& c : cases) {
    // This clears the requests but not the pending completions, so the two lists no longer share
    // indices. In the third case there is one request, yet its completion is at index 1, which is
    // why the last one is taken below.
    pinger_->requests.clear();
    engine::Application::SetInternetReachability(c.reachability);
    watcher->allowCarrierDataNetwork = c.allowCarrier;
    watcher->PingReachability();
    EXPECT_EQ(pinger_->requests.size(), c.pings ? 1u : 0u);
    EXPECT_EQ(watcher->IsPending(), c.pings);
    if (c.pings)
      pinger_->Complete(pinger_->pending.size() - 1, FakePinger::Reply(PingStatus::Success));
    EXPECT_EQ(watcher->InternetAvailable(), c.pings);
  }
}

TEST_F(ReachabilityTest, PingRequestAndOutcomes) {
  DetectNetworkReachability* watcher = DetectNetworkReachability::Instance();
  watcher->PingReachability();
  watcher->PingReachability("1.2.3.4");  // one in flight: nothing
  ASSERT_EQ(pinger_->requests.size(), 1u);
  // The reference points into the vector, which later pings may reallocate, so the checks through
  // it come before the next ping.
  const PingRequest& r = pinger_->requests[0];
  EXPECT_EQ(r.address, watcher->pingAddress);
  EXPECT_EQ(r.timeoutMilliseconds, 5000);
  EXPECT_EQ(r.payload, std::vector<std::uint8_t>(32, 'a'));
  EXPECT_EQ(r.ttl, 64);
  EXPECT_TRUE(r.dontFragment);
  pinger_->Complete(0, FakePinger::Reply(PingStatus::Success));
  EXPECT_TRUE(watcher->InternetAvailable());
  EXPECT_FALSE(watcher->IsPending());

  struct Case {
    PingCompletion completion;
    std::string logged;
  };
  // A time-out is a normal answer and logs nothing; an error and a cancellation each log one line
  // with their own text.
  const std::vector<Case> failures = {
      {FakePinger::Reply(PingStatus::TimedOut), ""},
      {PingCompletion{false, "Network is unreachable", std::nullopt},
       "Ping failed: Network is unreachable"},
      {PingCompletion{true, "", std::nullopt}, "Ping failed: ping cancelled"},
  };
  for (const Case& c : failures) {
    // Emptied for each case, so that the count below covers this ping alone.
    app_.Log().Clear();
    watcher->PingReachability("host");
    ASSERT_TRUE(watcher->IsPending());
    pinger_->Complete(pinger_->pending.size() - 1, c.completion);
    // The value was true before this ping, from the success above or from the end of the previous
    // round, so false shows that the failure cleared it.
    EXPECT_FALSE(watcher->InternetAvailable()) << c.logged;
    EXPECT_FALSE(watcher->IsPending());
    EXPECT_EQ(app_.Log().Count(engine::LogType::Error), c.logged.empty() ? 0u : 1u);
    if (!c.logged.empty()) {
      EXPECT_TRUE(app_.Log().Contains(engine::LogType::Error, c.logged));
    }
    watcher->PingReachability("host");  // set it true again for the next case
    pinger_->Complete(pinger_->pending.size() - 1, FakePinger::Reply(PingStatus::Success));
  }
}

TEST_F(ReachabilityTest, ExecuteAfterPingWaitsForThePingInFlight) {
  DetectNetworkReachability* watcher = DetectNetworkReachability::Instance();
  watcher->PingReachability();
  // Stays empty until the callback runs, which tells "not called yet" from "called with false".
  std::optional<bool> result;
  Tasklet::Create(watcher->ExecuteAfterPing(std::nullopt, [&](bool ok) { result = ok; }));
  app_.Step(3);
  EXPECT_FALSE(result);
  EXPECT_EQ(pinger_->requests.size(), 1u);  // no second ping
  pinger_->Complete(0, FakePinger::Reply(PingStatus::Success));
  // The completion has cleared the pending ping, but the routine notices it in the next frame.
  app_.Step();
  EXPECT_EQ(result, true);
}

TEST_F(ReachabilityTest, LateReplyOfADroppedPingLeavesTheNewerOne) {
  DetectNetworkReachability* watcher = DetectNetworkReachability::Instance();
  watcher->PingReachability();
  std::optional<bool> result;
  Tasklet::Create(watcher->ExecuteAfterPing("9.9.9.9", [&](bool ok) { result = ok; }));
  // The second request is there without a Step, because the routine runs up to its first wait
  // inside Create.
  ASSERT_EQ(pinger_->requests.size(), 2u);
  EXPECT_EQ(pinger_->requests[1].address, "9.9.9.9");
  // This success belongs to ping 1 while ping 2 is in flight; were it accepted, InternetAvailable
  // would turn true and the wait would end.
  pinger_->Complete(0, FakePinger::Reply(PingStatus::Success));  // the dropped one
  app_.Step(2);
  EXPECT_TRUE(watcher->IsPending());
  EXPECT_FALSE(watcher->InternetAvailable());
  EXPECT_FALSE(result);
  // Completing ping 2 ends the wait, and the callback receives its outcome, not the earlier
  // success.
  pinger_->Complete(1, FakePinger::Reply(PingStatus::TimedOut));
  app_.Step();
  EXPECT_EQ(result, false);
}

TEST_F(ReachabilityTest, CompletionAfterTheWatcherWentDoesNothing) {
  DetectNetworkReachability* watcher = DetectNetworkReachability::Instance();
  watcher->PingReachability();
  // Destroying the node ends the watcher, while the fake still holds the completion with its
  // captured pointer. The next line calls it, and the alive flag must stop it.
  engine::Object::DestroyImmediate(watcher->Node());
  pinger_->Complete(0, FakePinger::Reply(PingStatus::Success));
  // This access of Instance creates a new watcher, which must start at false, untouched by the old
  // ping.
  EXPECT_EQ(DetectNetworkReachability::Instance()->InternetAvailable(), false);
}

TEST_F(ReachabilityTest, PauseAlwaysAndFocusOnlyInTheEditorReachTheActiveEvents) {
  DetectNetworkReachability* watcher = DetectNetworkReachability::Instance();
  watcher->OnBecameActive.Add([this] { calls_.push_back("active"); });
  watcher->OnBecameInactive.Add([this] { calls_.push_back("inactive"); });
  EXPECT_EQ(watcher->OnBecameActive.Count(), 2u);  // the empty handler and ours
  engine::Engine::SetApplicationPaused(true);
  engine::Engine::SetApplicationPaused(false);
  // The platform is not yet an editor one, so losing focus adds no third entry.
  engine::Engine::SetApplicationFocused(false);
  EXPECT_EQ(calls_, (std::vector<std::string>{"inactive", "active"}));
  // From here focus counts too: gaining it adds "active" and losing it "inactive", behind the two
  // entries from the pause.
  engine::Application::SetPlatform(engine::RuntimePlatform::LinuxEditor);
  engine::Engine::SetApplicationFocused(true);
  engine::Engine::SetApplicationFocused(false);
  EXPECT_EQ(calls_, (std::vector<std::string>{"inactive", "active", "active", "inactive"}));
}

TEST(NTPHelperTest, NetworkTimeIsTheLocalClockAndSwapReversesTheLowBytes) {
  engine::HeadlessApp app;
  EXPECT_EQ(NTPHelper::GetNetworkTime("time.example.org"), engine::DateTime::Now());
  // The upper half DEADBEEF is dropped, and the bytes 11 22 33 44 come out as 44 33 22 11.
  EXPECT_EQ(NTPHelper::SwapEndianness(0xDEADBEEF11223344ull), 0x44332211u);
  // The top byte FF moves to the bottom without spreading its high bit, and the lowest byte 01
  // moves to the top.
  EXPECT_EQ(NTPHelper::SwapEndianness(0x00000000FF000001ull), 0x010000FFu);
}

}  // namespace
}  // namespace Quarn
