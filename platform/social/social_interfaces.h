// The contracts between a game's achievements manager and the social platform managers that
// reach one platform's social service, and the settings records handed to them.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/event.h"
#include "engine/runtime/date_time.h"
#include "foundation/pools/object_pool.h"

namespace Quarn {

// One game-side achievement.
class IAchievement {
 public:
  virtual ~IAchievement() = default;
  virtual std::string AchievementsId() const = 0;
  // The id used towards the platform: loaded records are looked up by it. It is separate from
  // AchievementsId so that an implementation can let the two differ.
  virtual std::string AchievementsReportId() const = 0;
  // True marks a report the platform has still to take, so it can be sent again later.
  virtual bool IsReportPending() const = 0;
  virtual void SetIsReportPending(bool pending) = 0;
  // Percent, 0 to 100.
  virtual float Progress() const = 0;
  virtual void SetProgress(float progress) = 0;
  virtual std::string Title() const = 0;
  virtual std::string Description() const = 0;
  virtual void Reset() = 0;
};

class IAchievementsManager {
 public:
  virtual ~IAchievementsManager() = default;
  // Non-owning pointers; the editor manager skips null entries, so a list may contain them.
  virtual std::vector<IAchievement*> Achievements() const = 0;
  virtual bool HasUnlockedAchievement(const std::string& achievementId) const = 0;
  // Picks an achievement by a test the caller supplies, so lookups are not tied to the id.
  virtual IAchievement* GetAchievement(
      const std::function<bool(const IAchievement&)>& predicate) const = 0;
  virtual void ReportAchievement(const std::string& id, float percentCompleted,
                                 bool displayNotification = true) = 0;
};

// An achievement's state as the platform keeps it.
class PlatformAchievement {
 public:
  virtual ~PlatformAchievement() = default;
  virtual const std::string& id() const = 0;
  virtual double percentCompleted() const = 0;
  // Changes this record's percentage, whereas ReportProgress is the call that answers through a
  // callback.
  virtual void SetPercentCompleted(double percent) = 0;
  virtual bool completed() const = 0;
  virtual bool hidden() const = 0;
  virtual engine::DateTime lastReportedDate() const = 0;
  virtual void ReportProgress(std::function<void(bool)> callback) = 0;
};

using PlatformAchievements = std::vector<std::shared_ptr<PlatformAchievement>>;

struct SocialSettings {
  // Makes the settings polymorphic, which GameServicesManager needs to recognise its own type by
  // dynamic_cast and which lets them be destroyed through the base.
  virtual ~SocialSettings() = default;
  // A wish only: the platform banner is used when the back-end also says it has one.
  bool showDefaultAchievementsPopup = false;
};

struct GameCenterSettings : SocialSettings {
  std::vector<float> ShowReplacementAchievementBannerForIosVersions;
};

struct GameCircleSettings : SocialSettings {
  bool useAchievements = true;
  bool useLeaderboards = false;
  bool useWhispersync = false;
};

enum class ToastPlacement { Top = 0, Bottom = 1, Center = 2 };

// The defaults here are also what GameServicesManager falls back to when it receives another kind
// of settings: toasts at the top with offset 50.
struct GameServicesSettings : SocialSettings {
  ToastPlacement toastPlacement = ToastPlacement::Top;
  int toastOffset = 50;
};

// Pooled challenge records; nothing creates them yet.
class IChallenge {
 public:
  virtual ~IChallenge() = default;
};

class AchievementChallenge : public IChallenge, public IPoolObject {
 public:
  std::string AchievementId;
  // Cleared on return, so the next user of the pooled record does not see the previous challenge's
  // id.
  void OnReturnedToPool() override { AchievementId.clear(); }
};

class LeaderboardChallenge : public IChallenge, public IPoolObject {
 public:
  std::string LeaderboardId;
  int Score = 0;
  void OnReturnedToPool() override {
    LeaderboardId.clear();
    Score = 0;
  }
};

using SuccessCallback = std::function<void(bool success)>;
// success, the achievement's id, its progress, and whether the caller should show its own
// notification.
using ReportedCallback = std::function<void(bool success, const std::string& achievementId,
                                            float progress, bool notify)>;

// The game side holds a back-end through this interface alone. Subscribe to the events before
// Initialize, since a back-end may sign in and load before that call returns.
class ISocialManager {
 public:
  virtual ~ISocialManager() = default;

  virtual engine::Event<>& OnAuthenticated() = 0;
  virtual engine::Event<>& OnAuthenticationFailed() = 0;
  virtual engine::Event<>& OnAchievementsLoaded() = 0;
  // Carries the achievement's report id and is raised for accepted reports, before the report's
  // own callback runs.
  virtual engine::Event<const std::string&>& OnAchievementReported() = 0;

  virtual bool IsUserAuthenticated() const = 0;
  virtual bool ShowDefaultAchievementPopup() const = 0;
  virtual bool HasDefaultAchievementsBanner() const = 0;
  // Null means not loaded yet, which differs from a loaded list without entries.
  virtual const PlatformAchievements* Achievements() const = 0;
  // The manager is kept as a raw pointer by the back-ends, so it has to outlive them; settings may
  // be null.
  virtual void Initialize(IAchievementsManager* manager, const SocialSettings* settings,
                          SuccessCallback onSuccess) = 0;
  virtual void Authenticate(SuccessCallback onSuccess) = 0;
  virtual void ResetAchievements() = 0;
  virtual bool IsAchievementCompleted(const std::string& achievementId) const = 0;
  // The progress is the new total in percent, not an increment.
  virtual void ReportAchievementProgress(const std::string& achievementId, float progressCompleted,
                                         bool notify, ReportedCallback onReported) = 0;
  virtual void ReportScore(std::int64_t score, const std::string& leaderboardID,
                           SuccessCallback onSuccess = nullptr) = 0;
  // Null when the id is unknown or nothing has been loaded.
  virtual std::shared_ptr<PlatformAchievement> GetAchievement(
      const std::string& achievementId) const = 0;
  virtual void ShowDefaultAchievementUI() = 0;
  virtual void ShowDefaultLeaderboardUI() = 0;
  virtual void ShowDefaultChallengesUI() = 0;
  virtual void Dispose() = 0;
};

}  // namespace Quarn
