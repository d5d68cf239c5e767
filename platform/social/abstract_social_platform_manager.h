// The shared base of the social platform managers: authentication state, the loaded platform
// achievements and the shared report path, over the platform's social service.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>

#include "engine/core/plugin_registry.h"
#include "platform/social/social_interfaces.h"

namespace Quarn {

// A back-end derives from this class and supplies the three-argument Initialize, which it ends by
// signing in. The rest can be replaced step by step: the editor manager swaps the user check, the
// load and the report, while the Game Center manager changes little more than its banner rule.
class AbstractSocialPlatformManager : public ISocialManager {
 public:
  // Starts at Unknown, goes to PendingAuthentication when Authenticate is called, and ends in one
  // of the last two on the answer. It can also jump straight to Authenticated when the platform
  // already has the user.
  enum class State {
    Unknown = 0,
    PendingAuthentication = 1,
    Authenticated = 2,
    AuthenticationFailed = 3
  };

  engine::Event<>& OnAuthenticated() override { return onAuthenticated_; }
  engine::Event<>& OnAuthenticationFailed() override { return onAuthenticationFailed_; }
  engine::Event<>& OnAchievementsLoaded() override { return onAchievementsLoaded_; }
  engine::Event<const std::string&>& OnAchievementReported() override {
    return onAchievementReported_;
  }

  bool IsUserAuthenticated() const override;
  bool ShowDefaultAchievementPopup() const override { return showDefaultAchievementPopup_; }
  bool HasDefaultAchievementsBanner() const override { return false; }
  // Null until a load has finished and again after a successful reset. The pointer leads into
  // achievements_, so it should not be kept across a load or reset, which replace or destroy the
  // list.
  const PlatformAchievements* Achievements() const override {
    return achievements_ ? &*achievements_ : nullptr;
  }
  IAchievementsManager* Manager() const { return manager_; }
  State AuthenticationState() const { return authenticationState; }

  using ISocialManager::Initialize;
  // The shared part of every back-end's set-up: the owner and the banner flag (true without
  // settings).
  void Initialize(IAchievementsManager* manager, const SocialSettings* settings);
  void Authenticate(SuccessCallback onSuccess) override;
  // Asynchronous in the base and immediate in the editor; an override has to end in
  // ProcessLoadedAchievements, which stores the list and raises the loaded event.
  virtual void LoadAchievements();
  virtual void ProcessLoadedAchievements(PlatformAchievements achievements);
  // Adds to the platform's last loaded percentage, not to the game's stored progress, and reports
  // without notification or callback.
  virtual bool AddAchievementProgress(const std::string& achievementReportId,
                                      float percentageToAdd);
  // A hook for back-ends that can switch the platform's banner; the shared report path calls it
  // just before sending.
  virtual void EnableDefaultAchievementsBanner(bool enable) { (void)enable; }
  void ReportAchievementProgress(const std::string& achievementReportId, float progressCompleted,
                                 bool notify, ReportedCallback onReported) override;
  void ReportScore(std::int64_t score, const std::string& leaderboardID,
                   SuccessCallback onSuccess = nullptr) override;
  bool IsAchievementCompleted(const std::string& achievementReportId) const override;
  std::shared_ptr<PlatformAchievement> GetAchievement(const std::string& id) const override;
  void ResetAchievements() override {}
  void ShowDefaultAchievementUI() override;
  void ShowDefaultLeaderboardUI() override;
  void ShowDefaultChallengesUI() override {}
  void Dispose() override {}

  // The answer of a platform reset.
  void ResetAchievementsHandler(bool status);

 protected:
  // The single place where a sign-in answer turns into state, event and load, used by the platform
  // callback and by the editor's immediate sign-in.
  void ProcessAuthentication(bool success);
  void NotifyAchievementReported(const std::string& id) { onAchievementReported_.Invoke(id); }
  void NotifyAthenticated() { onAuthenticated_.Invoke(); }
  void NotifyAthenticationFailed() { onAuthenticationFailed_.Invoke(); }
  void NotifyAchievementsLoaded() { onAchievementsLoaded_.Invoke(); }
  // The device back-ends' set-up after their settings: authenticate unless the platform already
  // has the user.
  void AuthenticateUnlessAuthenticated(SuccessCallback onSuccess);

  // Whether the settings want the platform's own banner; it takes effect only together with
  // HasDefaultAchievementsBanner. Without settings the shared Initialize sets it to true, the
  // editor and Game Center managers to false.
  bool showDefaultAchievementPopup_ = false;
  // Empty optional: nothing loaded. Engaged but empty list: the load found no achievements.
  std::optional<PlatformAchievements> achievements_;
  // Not owned. It stays null until Initialize, and the editor manager checks it before use.
  IAchievementsManager* manager_ = nullptr;
  State authenticationState = State::Unknown;

 private:
  // Private, so derived managers raise these through the Notify methods, though anyone holding the
  // manager can subscribe through the accessors.
  engine::Event<> onAuthenticated_;
  engine::Event<> onAuthenticationFailed_;
  engine::Event<> onAchievementsLoaded_;
  engine::Event<const std::string&> onAchievementReported_;
};

// The editor's platform achievement: reports succeed at once.
class EditorAchievement : public PlatformAchievement {
 public:
  EditorAchievement(std::string id, double percentCompleted);

  const std::string& id() const override { return id_; }
  double percentCompleted() const override { return percentCompleted_; }
  void SetPercentCompleted(double percent) override { percentCompleted_ = percent; }
  // Derived from the percentage rather than stored, so the two cannot disagree: 99.5 is not
  // complete, while 100 and 115 are.
  bool completed() const override { return percentCompleted_ >= 100; }
  bool hidden() const override { return false; }
  // The day the record was built; changing the percentage does not move it.
  engine::DateTime lastReportedDate() const override { return lastReportedDate_; }
  void ReportProgress(std::function<void(bool)> callback) override {
    if (callback) callback(true);
  }

 private:
  std::string id_;
  double percentCompleted_;
  engine::DateTime lastReportedDate_;
};

// A simulation for the editor: authenticated at once, platform progress read from the settings
// store under "Achievement" + id.
class EditorSocialPlatformManager : public AbstractSocialPlatformManager {
 public:
  // Reads the manager's own state, as no platform user stands behind the simulation; it turns true
  // once Initialize has run.
  bool IsUserAuthenticated() const override;
  void Initialize(IAchievementsManager* manager, const SocialSettings* settings,
                  SuccessCallback onSuccess) override;
  void LoadAchievements() override;
  void ReportAchievementProgress(const std::string& achievementReportId, float progressCompleted,
                                 bool notify, ReportedCallback onReported) override;
  void ReportScore(std::int64_t, const std::string&, SuccessCallback = nullptr) override {}
  // Resets the game-side achievements through the owner. The loaded records keep their percentages
  // until the next load.
  void ResetAchievements() override;
};

// The store's games service: activates the games-service plug-in when present.
class GPGSSocialPlatformManager : public AbstractSocialPlatformManager {
 public:
  static constexpr const char* kPlayGamesPlatformType = "PlayGamesPlatform";
  // Null when the plug-in is not registered, which callers have to check before invoking anything
  // on it.
  static std::shared_ptr<engine::PluginObject> GetPlayGamesPlatformType();

  void Initialize(IAchievementsManager* manager, const SocialSettings* settings,
                  SuccessCallback onSuccess) override;
};

class GameCenterAchievements : public AbstractSocialPlatformManager {
 public:
  bool HasDefaultAchievementsBanner() const override;
  void Initialize(IAchievementsManager* manager, const SocialSettings* settings,
                  SuccessCallback onSuccess) override;
  void LoadFriends(const SuccessCallback& callback) {
    if (callback) callback(false);
  }
};

class GameServicesManager : public AbstractSocialPlatformManager {
 public:
  bool HasDefaultAchievementsBanner() const override { return true; }
  void Initialize(IAchievementsManager* manager, const SocialSettings* settings,
                  SuccessCallback onSuccess) override;
  void ReportAchievementProgress(const std::string&, float, bool, ReportedCallback) override {}
  void ReportScore(std::int64_t score, const std::string& leaderboardID,
                   SuccessCallback onSuccess = nullptr) override;
  void ShowDefaultAchievementUI() override {}
  void ShowDefaultLeaderboardUI() override {}

  const GameServicesSettings& CurrentSettings() const { return currentSettings; }
  std::size_t PendingScoreReports() const { return pendingScoreReports.size(); }

 private:
  // A copy owned by the manager, so it stays valid whatever happens to the settings passed in.
  GameServicesSettings currentSettings;
  // Keyed by leaderboard id: a second report for the same board replaces the first one's callback,
  // so the size counts boards, not reports.
  std::map<std::string, SuccessCallback> pendingScoreReports;
};

}  // namespace Quarn
