/*
 * Checks the social platform managers against one fake plug-in whose login flag, achievement ids
 * and reported progress live in the fixture. Authenticating through a manager turns the flag on
 * and is followed by a load of the achievements; reports then come back through callbacks, events
 * and the recorded list. Managers created in the same test share this state, so a later one finds
 * the user already authenticated. The fake answers at once, which is why handlers and ids must be
 * set before the call that uses them and no test needs to step the app.
 */
#include "platform/social/abstract_social_platform_manager.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/core/plugin_registry.h"
#include "engine/testing/headless_app.h"
#include "platform/social/social_platform.h"

namespace Quarn {
namespace {

using engine::PluginValue;
using engine::PluginValueKind;

// A device back-end whose banner support the test chooses.
class BannerManager : public AbstractSocialPlatformManager {
 public:
  bool banner = false;
  // Keeps each value passed in, so a test sees how often the banner was switched as well as to
  // what.
  std::vector<bool> bannerEnabled;

  bool HasDefaultAchievementsBanner() const override { return banner; }
  void EnableDefaultAchievementsBanner(bool enable) override { bannerEnabled.push_back(enable); }
  void Initialize(IAchievementsManager* manager, const SocialSettings* settings,
                  SuccessCallback onSuccess) override {
    // The base gets the manager and the settings first, because the authentication can finish, and
    // achievements can load, before the next line returns.
    AbstractSocialPlatformManager::Initialize(manager, settings);
    AuthenticateUnlessAuthenticated(std::move(onSuccess));
  }
};

class SocialManagerTest : public ::testing::Test {
 protected:
  SocialManagerTest() {
    auto p = std::make_shared<engine::PluginObject>(SocialPlatform::kPluginName);
    p->AddOperation("isAuthenticated", {}, [this](auto&) { return PluginValue{authenticated_}; });
    // Succeeding also sets the flag, so later `isAuthenticated` calls answer true, for other
    // managers in the same test too.
    p->AddOperation("authenticate", {}, [this](auto&) {
      authenticated_ = true;
      return PluginValue{true};
    });
    p->AddOperation("loadAchievementIds", {}, [this](auto&) {
      ++loads_;
      // Returns the ids as they are at the time of the call; a test that wants records must fill
      // `ids_` before it authenticates.
      return PluginValue{ids_};
    });
    // Reports 40 percent for whatever id is asked, the starting value for the sum checked further
    // down.
    p->AddOperation("achievementPercent", {PluginValueKind::String},
                    [](auto&) { return PluginValue{40.0}; });
    p->AddOperation("reportProgress", {PluginValueKind::String, PluginValueKind::Double},
                    [this](auto& a) {
                      // std::to_string writes a double with six decimals, hence expected texts
                      // such as "50.000000".
                      reports_.push_back(std::get<std::string>(a[0]) + " " +
                                         std::to_string(std::get<double>(a[1])));
                      return PluginValue{true};
                    });
    engine::PluginRegistry::Register(p);
  }
  ~SocialManagerTest() override { engine::PluginRegistry::Clear(); }

  engine::HeadlessApp app_;
  bool authenticated_ = false;
  int loads_ = 0;
  std::vector<std::string> ids_;
  std::vector<std::string> reports_;
};

TEST_F(SocialManagerTest, TheCallerShowsItsOwnNotificationOnlyWhenThePlatformBannerIsNotAllowed) {
  struct Case {
    bool popup, banner, notify;
    // `enabled` is the value expected at the banner switch, `answered` the notify flag expected in
    // the callback.
    bool enabled, answered;
  };
  // The banner is enabled only if popup, banner and notify are all true. The caller is told to
  // notify only if it asked to and popup and banner aren't both true. So {true, false, true} gives
  // enabled false and answered true, and the first row gives the reverse; both are never true
  // together.
  const std::vector<Case> cases = {
      {true, true, true, true, false},     {true, true, false, false, false},
      {true, false, true, false, true},    {false, true, true, false, true},
      {false, false, false, false, false},
  };
  for (const Case& c : cases) {
    BannerManager manager;
    manager.banner = c.banner;
    SocialSettings settings;
    settings.showDefaultAchievementsPopup = c.popup;
    manager.Initialize(nullptr, &settings, nullptr);
    std::vector<bool> answers;
    std::vector<std::string> reported;
    manager.OnAchievementReported().Add([&](const std::string& id) { reported.push_back(id); });
    // Taken after Initialize, so loads made while authenticating don't count towards the one
    // expected after the report.
    const int loadsBefore = loads_;
    manager.ReportAchievementProgress("x", 25.f, c.notify,
                                      [&](bool ok, const std::string& id, float p, bool notify) {
                                        EXPECT_TRUE(ok);
                                        EXPECT_EQ(id, "x");
                                        EXPECT_FLOAT_EQ(p, 25.f);
                                        answers.push_back(notify);
                                      });
    // Exactly one entry is expected even where the banner is off: the switch is then called with
    // false, not left alone.
    EXPECT_EQ(manager.bannerEnabled, std::vector<bool>{c.enabled})
        << c.popup << c.banner << c.notify;
    EXPECT_EQ(answers, std::vector<bool>{c.answered}) << c.popup << c.banner << c.notify;
    EXPECT_EQ(reported, std::vector<std::string>{"x"});
    EXPECT_EQ(loads_, loadsBefore + 1);  // reloaded after the report
  }
}

TEST_F(SocialManagerTest, ReportsNeedAnAuthenticatedUserAndSkipCompletedAchievements) {
  BannerManager manager;
  std::vector<bool> answers;
  // Adds two entries per answer, first the success and then the notify flag.
  auto record = [&](bool ok, const std::string&, float, bool notify) {
    answers.push_back(ok);
    answers.push_back(notify);
  };
  manager.ReportAchievementProgress("x", 10.f, true, record);
  // The caller asked for a notification, but a refused report answers false for that as well.
  EXPECT_EQ(answers, (std::vector<bool>{false, false}));
  EXPECT_TRUE(app_.Log().Contains(engine::LogType::Warning, "Social: User is not authenticated"));
  bool scored = false;
  manager.ReportScore(5, "board", [&](bool) { scored = true; });
  // Unlike the progress report, the refused score never calls back.
  EXPECT_FALSE(scored);

  ids_ = {"done"};
  manager.Authenticate(nullptr);
  EXPECT_EQ(manager.AuthenticationState(), AbstractSocialPlatformManager::State::Authenticated);
  ASSERT_NE(manager.GetAchievement("done"), nullptr);
  EXPECT_EQ(manager.GetAchievement("Done"), nullptr);  // ids match case-sensitively

  // Adding to a loaded record reports the sum; to an unknown one, the amount alone.
  manager.AddAchievementProgress("done", 10.f);
  // The plug-in's 40 percent plus 10 makes 50 for "done". "other" isn't among the loaded ids, so
  // its 7 is sent as it is.
  manager.AddAchievementProgress("other", 7.f);
  EXPECT_EQ(reports_, (std::vector<std::string>{"done 50.000000", "other 7.000000"}));
}

TEST_F(SocialManagerTest, GameServicesKeepsScoreCallbacksAndReportsNoProgress) {
  GameServicesManager manager;
  GameServicesSettings settings;
  settings.toastOffset = 7;
  std::vector<bool> answers;
  manager.ReportScore(1, "board", [&](bool ok) { answers.push_back(ok); });
  // Before the user is authenticated, this manager answers a score with false at once, where
  // BannerManager above stays silent.
  EXPECT_EQ(answers, std::vector<bool>{false});
  manager.Initialize(nullptr, &settings, [&](bool ok) { answers.push_back(ok); });
  EXPECT_EQ(manager.CurrentSettings().toastOffset, 7);
  manager.ReportScore(1, "board", [&](bool ok) { answers.push_back(ok); });
  manager.ReportScore(2, "board", [&](bool ok) { answers.push_back(ok); });
  manager.ReportAchievementProgress("x", 1.f, true,
                                    [&](bool, auto&, float, bool) { answers.push_back(true); });
  // The second entry comes from Initialize. Neither later score nor the progress report has called
  // back.
  EXPECT_EQ(answers, (std::vector<bool>{false, true}));
  // Two scores were reported for the same board, yet one entry is pending.
  EXPECT_EQ(manager.PendingScoreReports(), 1u);
  EXPECT_TRUE(reports_.empty());
}

TEST_F(SocialManagerTest, EmptyLoadsAreLoggedAndStillAnnounced) {
  BannerManager manager;
  int loaded = 0;
  // Must be added before Initialize, since the load is announced inside that call.
  manager.OnAchievementsLoaded().Add([&] { ++loaded; });
  manager.Initialize(nullptr, nullptr, nullptr);
  EXPECT_EQ(loaded, 1);
  // A load that finds nothing leaves an empty list, which is distinct from the null that stands
  // for no list after the reset below.
  ASSERT_NE(manager.Achievements(), nullptr);
  EXPECT_TRUE(manager.Achievements()->empty());
  EXPECT_TRUE(app_.Log().Contains(engine::LogType::Log, "Social: no achievements found"));
  manager.ResetAchievementsHandler(true);
  EXPECT_EQ(manager.Achievements(), nullptr);
}

}  // namespace
}  // namespace Quarn

namespace Quarn {
namespace {

TEST_F(SocialManagerTest, TheGamesServiceActivatesItsPluginAndAuthenticatesOnlyWhenNeeded) {
  int activations = 0;
  // Registered before the first Initialize, which is expected to activate it once.
  auto games =
      std::make_shared<engine::PluginObject>(GPGSSocialPlatformManager::kPlayGamesPlatformType);
  games->AddOperation("Activate", {}, [&](auto&) {
    ++activations;
    return PluginValue{};
  });
  engine::PluginRegistry::Register(games);

  std::vector<bool> answers;
  GPGSSocialPlatformManager fresh;
  fresh.Initialize(nullptr, nullptr, [&](bool ok) { answers.push_back(ok); });
  EXPECT_EQ(activations, 1);
  EXPECT_EQ(answers, std::vector<bool>{true});       // authenticated through the platform
  EXPECT_TRUE(fresh.ShowDefaultAchievementPopup());  // no settings: the banner may show
  EXPECT_TRUE(app_.Log().Contains(engine::LogType::Log, "GPGS: initialize"));

  GPGSSocialPlatformManager again;  // the platform already has the user
  again.Initialize(nullptr, nullptr, [&](bool ok) { answers.push_back(ok); });
  // Still one entry: when the user is already authenticated, the success callback isn't called,
  // although the state below is set.
  EXPECT_EQ(answers, std::vector<bool>{true});
  EXPECT_EQ(again.AuthenticationState(), AbstractSocialPlatformManager::State::Authenticated);
}

}  // namespace
}  // namespace Quarn
