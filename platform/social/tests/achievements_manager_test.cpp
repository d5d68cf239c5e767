/*
 * Tests the achievements manager against a fake social plug-in, a fresh settings store and a
 * headless application. Each test sets up the fake, registers it if a platform is wanted, and lets
 * Start build the manager and run one step. Results are then read from the fake's call list, the
 * recorded achievement events, the stored keys and the log. Destroying the manager and calling
 * Start again stands for a restart, since the fake and the store live on in the fixture.
 */
#include "platform/social/abstract_achievements_manager.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/application.h"
#include "engine/core/plugin_registry.h"
#include "engine/core/scene_node.h"
#include "engine/settings/settings_store.h"
#include "engine/testing/headless_app.h"
#include "foundation/events/event_system.h"
#include "foundation/events/game_events.h"
#include "platform/social/abstract_social_platform_manager.h"
#include "platform/social/social_platform.h"

namespace Quarn {
namespace {

using engine::PluginValue;
using engine::PluginValueKind;

// The platform's social service as a plug-in that records every call.
struct FakeSocial {
  // "authenticate" overwrites this with authenticateAnswer, so a test that wants a new login after
  // a restart has to set it back to false.
  bool authenticated = false;
  bool authenticateAnswer = true;
  bool reportAnswer = true;
  std::map<std::string, double> platformPercent;  // what the platform holds
  // Holds logins, loads, reports, scores and screens in call order; the status, percentage and
  // completion queries leave no entry.
  std::vector<std::string> calls;

  // The operations capture this object by pointer, so the plug-in must not be called once the fake
  // is destroyed.
  std::shared_ptr<engine::PluginObject> Plugin() {
    auto p = std::make_shared<engine::PluginObject>(SocialPlatform::kPluginName);
    p->AddOperation("isAuthenticated", {}, [this](auto&) { return PluginValue{authenticated}; });
    p->AddOperation("authenticate", {}, [this](auto&) {
      calls.push_back("authenticate");
      authenticated = authenticateAnswer;
      return PluginValue{authenticateAnswer};
    });
    p->AddOperation("loadAchievementIds", {}, [this](auto&) {
      calls.push_back("load");
      std::vector<std::string> ids;
      for (const auto& [id, percent] : platformPercent) ids.push_back(id);
      return PluginValue{ids};
    });
    p->AddOperation("achievementPercent", {PluginValueKind::String}, [this](auto& a) {
      // Indexing the map adds an id it does not hold, with 0 percent.
      return PluginValue{platformPercent[std::get<std::string>(a[0])]};
    });
    p->AddOperation("achievementCompleted", {PluginValueKind::String}, [this](auto& a) {
      // The fake derives completion from the percentage: 30 is not completed, 100 is.
      return PluginValue{platformPercent[std::get<std::string>(a[0])] >= 100};
    });
    p->AddOperation("reportProgress", {PluginValueKind::String, PluginValueKind::Double},
                    [this](auto& a) {
                      const std::string id = std::get<std::string>(a[0]);
                      const double percent = std::get<double>(a[1]);
                      // to_string writes six decimals, which is why the tests expect "report b
                      // 100.000000".
                      calls.push_back("report " + id + " " + std::to_string(percent));
                      // A refused report leaves the old percentage in place, so a later load
                      // brings back the older state.
                      if (reportAnswer) platformPercent[id] = percent;
                      return PluginValue{reportAnswer};
                    });
    p->AddOperation("reportScore", {PluginValueKind::Int, PluginValueKind::String},
                    [this](auto& a) {
                      calls.push_back("score " + std::to_string(std::get<std::int64_t>(a[0])) +
                                      " " + std::get<std::string>(a[1]));
                      return PluginValue{true};
                    });
    p->AddOperation("showAchievementsUI", {}, [this](auto&) {
      calls.push_back("achievements screen");
      return PluginValue{};
    });
    p->AddOperation("showLeaderboardUI", {}, [this](auto&) {
      calls.push_back("leaderboard screen");
      return PluginValue{};
    });
    return p;
  }
};

// Gives the tests fixed positions: "a" at index 0, "b" at index 1 and an empty slot at index 2.
class GameAchievements : public AbstractAchievementsManager<GameAchievements> {
 public:
  GameAchievements() {
    for (const char* id : {"a", "b"}) {
      auto entry = std::make_shared<SerializedAchievement>();
      entry->id = id;
      achievements.push_back(entry);
    }
    achievements.push_back(nullptr);  // scene data may leave a slot empty
    leaderBoards.push_back(Leaderboard{"board", "", "", ""});
  }
};

struct SentEvent {
  std::string id;
  bool completed;
  bool notify;
  // Comparing member by member lets a test check a whole list of events in one expectation.
  bool operator==(const SentEvent&) const = default;
};

class AchievementsTest : public ::testing::Test {
 protected:
  AchievementsTest() {
    engine::SettingsStore::SetDefault(store_);
    EventSystem::Instance().AddListener<AchievementEvent>(listener_);
    // The event belongs to the class and outlives a manager. A handler left by an earlier test
    // could refer to that test's local counter, which no longer exists.
    GameAchievements::OnAuthenticationFailed().Clear();
  }
  // The listener and the plug-in both point into this fixture, so they are unregistered here,
  // before the members are destroyed.
  ~AchievementsTest() override {
    EventSystem::Instance().RemoveListener<AchievementEvent>(listener_);
    engine::PluginRegistry::Clear();
    engine::SettingsStore::SetDefault(nullptr);
    engine::Application::SetPlatform(platform_);
  }

  // The flag is set before the step, so the manager that is returned has already been through its
  // first step with the chosen setting.
  GameAchievements* Start(bool loginOnAwake = true) {
    node_ = engine::SceneNode::Create("achievements");
    auto* manager = node_->AddComponent<GameAchievements>();
    manager->loginOnAwake = loginOnAwake;
    app_.Step();
    return manager;
  }
  // Only tears the manager down; the test calls Start again after changing what the platform
  // should answer.
  void Restart() {
    engine::Object::DestroyImmediate(node_);
    node_ = nullptr;
  }

  engine::HeadlessApp app_;
  std::shared_ptr<engine::SettingsStore> store_ = std::make_shared<engine::SettingsStore>();
  FakeSocial social_;
  std::vector<SentEvent> events_;
  engine::SceneNode* node_ = nullptr;
  // Read when the fixture is built and put back at the end, because the editor test switches the
  // platform for the whole process.
  engine::RuntimePlatform platform_ = engine::Application::Platform();

 private:
  EventSystem::EventDelegate<AchievementEvent> listener_{[this](AchievementEvent& e) {
    events_.push_back({e.AchievementId, e.Completed, e.ShouldDisplayNotification});
  }};
};

TEST_F(AchievementsTest, WithThePlatformEveryCallReachesItAndStatesAreReconciled) {
  social_.platformPercent = {{"a", 30}};
  engine::PluginRegistry::Register(social_.Plugin());
  GameAchievements* manager = Start();

  EXPECT_EQ(social_.calls, (std::vector<std::string>{"authenticate", "load"}));
  EXPECT_TRUE(manager->IsAuthenticated());
  EXPECT_FLOAT_EQ(manager->achievements[0]->Progress(), 30.f);  // taken from the platform
  // Only "a" is on the platform, so it alone raises an event: 30 percent is not completed, and a
  // loaded state asks for no notification.
  EXPECT_EQ(events_, (std::vector<SentEvent>{{"a", false, false}}));

  social_.calls.clear();
  events_.clear();
  manager->ReportAchievement("b", 100.f);
  // An accepted report is followed by a new load, which brings the manager in line with the
  // platform.
  EXPECT_EQ(social_.calls, (std::vector<std::string>{"report b 100.000000", "load"}));
  ASSERT_FALSE(events_.empty());
  // Only the last event is compared, so the test does not fix how many come before it.
  EXPECT_EQ(events_.back(), (SentEvent{"b", true, true}));
  EXPECT_FALSE(manager->achievements[1]->IsReportPending());
  EXPECT_TRUE(manager->HasUnlockedAchievement("b"));

  // The platform holds "b" completed: a later report is not sent.
  social_.calls.clear();
  manager->ReportAchievement("b", 50.f);
  EXPECT_EQ(social_.calls, std::vector<std::string>{});

  bool scored = false;
  manager->ReportScore(42, "board", [&](bool ok) { scored = ok; });
  manager->ShowDefaultAchievementsOverlay();
  manager->ShowDefaultLeaderboardsOverlay(true);
  EXPECT_EQ(social_.calls, (std::vector<std::string>{"score 42 board", "achievements screen",
                                                     "leaderboard screen"}));
  EXPECT_TRUE(scored);
  EXPECT_TRUE(app_.Log().Contains(engine::LogType::Log, "AchievementsManager: selecting GPGS"));
}

TEST_F(AchievementsTest, WithoutThePlatformReportsOnlyStoreTheProgress) {
  int failed = 0;
  GameAchievements::OnAuthenticationFailed().Add([&] { ++failed; });
  GameAchievements* manager = Start();
  EXPECT_EQ(failed, 1);
  EXPECT_FALSE(manager->HasBeenInitialized());
  EXPECT_TRUE(app_.Log().Contains(engine::LogType::Log, "AchievementsManager: selecting NONE"));

  manager->ReportAchievement("a", 60.f);
  // An id that is not in the list must be ignored without raising an event.
  manager->ReportAchievement("unknown", 60.f);
  EXPECT_FLOAT_EQ(store_->GetFloat("AchievementProgressa"), 60.f);
  // With no platform selected, the 60 percent is stored but not marked as owed.
  EXPECT_FALSE(store_->HasKey("AchievementReporteda"));
  EXPECT_TRUE(events_.empty());

  std::vector<bool> answers;
  manager->Authenticate([&](bool ok) { answers.push_back(ok); });
  manager->ReportScore(1, "board", [&](bool ok) { answers.push_back(ok); });
  manager->ShowDefaultAchievementsOverlay(true);
  // Two of the calls above take a callback, yet exactly one answer, false, is expected.
  EXPECT_EQ(answers, std::vector<bool>{false});
}

TEST_F(AchievementsTest, ProgressOwedToAnUnreachablePlatformIsSentOnceItAnswersAfterARestart) {
  social_.platformPercent = {{"a", 10}};
  social_.reportAnswer = false;
  engine::PluginRegistry::Register(social_.Plugin());
  GameAchievements* manager = Start();
  manager->ReportAchievement("a", 60.f);
  // The refused 60 is kept as a debt under this key, while the platform still holds 10.
  EXPECT_TRUE(store_->GetInt("AchievementReporteda") == 1);
  EXPECT_EQ(events_.back(), (SentEvent{"a", false, true}));

  Restart();
  social_.calls.clear();
  social_.authenticated = false;
  social_.reportAnswer = true;
  manager = Start();
  // Sent again without a notification, before the platform's older state could replace it.
  ASSERT_GE(social_.calls.size(), 2u);
  EXPECT_EQ(social_.calls[1], "report a 60.000000");
  EXPECT_FALSE(manager->achievements[0]->IsReportPending());
  // Had the load come before the report, the platform's 10 would have been taken over; instead
  // both sides end at 60.
  EXPECT_FLOAT_EQ(manager->achievements[0]->Progress(), 60.f);
  EXPECT_FLOAT_EQ(static_cast<float>(social_.platformPercent["a"]), 60.f);
}

// The second start meets a platform that still refuses and holds 10. The local 60 must win over
// the loaded 10 and stay marked as pending for another try.
TEST_F(AchievementsTest, OwedProgressSurvivesAPlatformThatStillRefusesIt) {
  social_.platformPercent = {{"a", 10}};
  social_.reportAnswer = false;
  engine::PluginRegistry::Register(social_.Plugin());
  Start();
  GameAchievements::Instance()->ReportAchievement("a", 60.f);
  Restart();
  social_.authenticated = false;
  GameAchievements* manager = Start();  // reports fail again, the platform still has 10
  EXPECT_TRUE(manager->achievements[0]->IsReportPending());
  EXPECT_FLOAT_EQ(manager->achievements[0]->Progress(), 60.f);
}

TEST_F(AchievementsTest, EqualProgressIsNotReportedAndResetRemovesEveryKey) {
  engine::PluginRegistry::Register(social_.Plugin());
  GameAchievements* manager = Start();
  manager->ReportAchievement("a", 50.f);
  // Clearing the list after the first 50 means that any entry found below must come from the
  // second, equal report.
  social_.calls.clear();
  manager->ReportAchievement("a", 50.f);
  EXPECT_TRUE(social_.calls.empty());
  // This key and the pending mark are planted by hand, so that the reset has them to remove and
  // the checks for missing keys prove something.
  store_->SetFloat("Achievementa", 5.f);
  manager->achievements[0]->SetIsReportPending(true);

  manager->ResetAchievements();
  for (const char* key : {"AchievementProgressa", "AchievementReporteda", "Achievementa"})
    EXPECT_FALSE(store_->HasKey(key)) << key;
  EXPECT_FLOAT_EQ(manager->achievements[0]->Progress(), 0.f);
  EXPECT_FALSE(manager->achievements[0]->IsReportPending());
}

TEST_F(AchievementsTest, TheEditorSimulatesThePlatformFromStoredPercentages) {
  // The platform is switched before Start, so that the manager already sees the editor when it
  // starts.
  engine::Application::SetPlatform(engine::RuntimePlatform::LinuxEditor);
  store_->SetFloat("Achievementa", 100.f);
  GameAchievements* manager = Start();
  EXPECT_TRUE(manager->IsAuthenticated());
  EXPECT_TRUE(manager->HasUnlockedAchievement("a"));
  // "a" has 100 stored and counts as completed; "b" has nothing stored and does not. The empty
  // third slot raises no event, and the log likewise counts 2 achievements.
  EXPECT_EQ(events_, (std::vector<SentEvent>{{"a", true, false}, {"b", false, false}}));
  EXPECT_TRUE(app_.Log().Contains(engine::LogType::Log, "Social: Got 2 achievements"));
  EXPECT_TRUE(social_.calls.empty());  // no platform involved
}

TEST_F(AchievementsTest, LeaderboardsAreCopiesAndPlatformIdsFallBackToTheId) {
  // No login is needed, because the leaderboards come from the manager's own data.
  GameAchievements* manager = Start(false);
  auto ids = manager->Leaderboards();
  ids.push_back("extra");
  // The id added to the returned list must not show up in the manager.
  EXPECT_EQ(manager->Leaderboards(), std::vector<std::string>{"board"});
  ASSERT_NE(manager->GetLeaderBoard("board"), nullptr);
  EXPECT_EQ(manager->GetLeaderBoard("none"), nullptr);
  EXPECT_EQ(manager->GetLeaderBoard("board")->GameServicesId(), "board");
  EXPECT_TRUE(app_.Log().Contains(engine::LogType::Warning,
                                  "No GameServicesId defined for leaderboard, using default Id "
                                  "instead"));
}

}  // namespace
}  // namespace Quarn
