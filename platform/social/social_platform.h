// The platform's social service, reached through the optional plug-in "Social" (found by type
// name in the plug-in registry). Its answers come back through the callbacks, at once, on the
// calling (main) thread. Without the plug-in no user is authenticated, authentication and
// reports answer false and no achievements load.
//
// What the plug-in offers (each may be missing):
//   "isAuthenticated"() -> bool            "authenticate"() -> bool
//   "loadAchievementIds"() -> string list  "achievementPercent"(id) -> double
//   "achievementCompleted"(id) -> bool     "achievementHidden"(id) -> bool
//   "reportProgress"(id, double) -> bool   "reportScore"(int, leaderboard id) -> bool
//   "showAchievementsUI"()                 "showLeaderboardUI"()
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "engine/core/plugin_registry.h"
#include "platform/social/social_interfaces.h"

namespace Quarn {

class SocialPlatform {
 public:
  static constexpr const char* kPluginName = "Social";

  SocialPlatform() = delete;

  static std::shared_ptr<engine::PluginObject> Plugin();
  static bool IsPresent() { return Plugin() != nullptr; }

  static bool IsLocalUserAuthenticated();
  static void Authenticate(const std::function<void(bool)>& onAnswer);
  static void LoadAchievements(const std::function<void(PlatformAchievements)>& onAnswer);
  static void ReportProgress(const std::string& id, double percent,
                             const std::function<void(bool)>& onAnswer);
  static void ReportScore(std::int64_t score, const std::string& leaderboardId,
                          const std::function<void(bool)>& onAnswer);
  static void ShowAchievementsUI();
  static void ShowLeaderboardUI();
};

// A platform achievement loaded from the plug-in; reporting its progress goes back to it.
class SocialPlatformAchievement : public PlatformAchievement {
 public:
  SocialPlatformAchievement(std::string id, double percent, bool completed, bool hidden);

  const std::string& id() const override { return id_; }
  double percentCompleted() const override { return percent_; }
  void SetPercentCompleted(double percent) override { percent_ = percent; }
  bool completed() const override { return completed_; }
  bool hidden() const override { return hidden_; }
  engine::DateTime lastReportedDate() const override { return lastReported_; }
  void ReportProgress(std::function<void(bool)> callback) override;

 private:
  std::string id_;
  double percent_;
  bool completed_;
  bool hidden_;
  engine::DateTime lastReported_;
};

}  // namespace Quarn
