/*
 * Carries the back-ends from set-up through sign-in and loading to reporting. A back-end's
 * Initialize keeps the owner and the banner flag, then signs in; ProcessAuthentication records the
 * outcome, raises the event and on success starts a load. The loaded list lands in achievements_,
 * which the completion check and the progress sum read, and a report the platform accepts triggers
 * a fresh load so that the list follows. The editor manager takes the same path without a
 * platform, filling its records from the settings store.
 */
#include "platform/social/abstract_social_platform_manager.h"

#include <utility>

#include "engine/core/log.h"
#include "engine/settings/settings_store.h"
#include "foundation/utilities/quarn_tools.h"
#include "platform/social/social_platform.h"

namespace Quarn {

using engine::Debug;

bool AbstractSocialPlatformManager::IsUserAuthenticated() const {
  // Asks the platform rather than authenticationState, so a user it already holds counts even
  // while the state is Unknown.
  return SocialPlatform::IsLocalUserAuthenticated();
}

void AbstractSocialPlatformManager::Initialize(IAchievementsManager* manager,
                                               const SocialSettings* settings) {
  manager_ = manager;
  showDefaultAchievementPopup_ = settings ? settings->showDefaultAchievementsPopup : true;
}

void AbstractSocialPlatformManager::Authenticate(SuccessCallback onSuccess) {
  // Set before the call, so that an answer arriving during it is not overwritten by the pending
  // state.
  authenticationState = State::PendingAuthentication;
  SocialPlatform::Authenticate([this, onSuccess = std::move(onSuccess)](bool success) {
    // The caller hears first: during onSuccess the state is still PendingAuthentication and no
    // event has been raised.
    if (onSuccess) onSuccess(success);
    ProcessAuthentication(success);
  });
}

void AbstractSocialPlatformManager::ProcessAuthentication(bool success) {
  if (success) {
    Debug::Log("Social: Authenticated, checking achievements");
    // The state changes before the event, so listeners that read it see Authenticated; the load
    // starts after they have run.
    authenticationState = State::Authenticated;
    NotifyAthenticated();
    LoadAchievements();
  } else {
    Debug::Log("Social: Failed to authenticate");
    authenticationState = State::AuthenticationFailed;
    NotifyAthenticationFailed();
  }
}

void AbstractSocialPlatformManager::AuthenticateUnlessAuthenticated(SuccessCallback onSuccess) {
  if (!IsUserAuthenticated())
    Authenticate(std::move(onSuccess));
  else
    authenticationState = State::Authenticated;
}

void AbstractSocialPlatformManager::LoadAchievements() {
  SocialPlatform::LoadAchievements(
      [this](PlatformAchievements loaded) { ProcessLoadedAchievements(std::move(loaded)); });
}

void AbstractSocialPlatformManager::ProcessLoadedAchievements(PlatformAchievements achievements) {
  if (achievements.empty())
    Debug::Log("Social: no achievements found");
  else
    Debug::Log("Social: Got " + std::to_string(achievements.size()) + " achievements");
  // An empty result is stored too, so Achievements() then points to an empty list, while null
  // means nothing has been loaded. The move has to follow the logging, which still reads the size.
  achievements_ = std::move(achievements);
  NotifyAchievementsLoaded();
}

std::shared_ptr<PlatformAchievement> AbstractSocialPlatformManager::GetAchievement(
    const std::string& id) const {
  // Null stands for two cases, no list loaded yet and an id the list does not hold. The shared
  // pointer keeps a found record usable after a reload replaces the list.
  if (!achievements_) return nullptr;
  for (const auto& record : *achievements_)
    if (record && record->id() == id) return record;
  return nullptr;
}

bool AbstractSocialPlatformManager::IsAchievementCompleted(const std::string& id) const {
  auto record = GetAchievement(id);
  return record && record->completed();
}

bool AbstractSocialPlatformManager::AddAchievementProgress(const std::string& achievementReportId,
                                                           float percentageToAdd) {
  auto record = GetAchievement(achievementReportId);
  // Reports carry a total, not a step: a record at 40 with 25 to add is reported as 65, and
  // without a record the sum starts at 0. The total is not capped here, so 90 plus 25 goes out as
  // 115.
  const double value = (record ? record->percentCompleted() : 0.0) + percentageToAdd;
  ReportAchievementProgress(achievementReportId, static_cast<float>(value), false, nullptr);
  return true;
}

void AbstractSocialPlatformManager::ReportAchievementProgress(const std::string& id, float progress,
                                                              bool notify,
                                                              ReportedCallback onReported) {
  Debug::Log("ReportAchievementProgress_Internal Called: " + id);
  if (!IsUserAuthenticated()) {
    Debug::LogWarning("Social: User is not authenticated");
    if (onReported) onReported(false, id, progress, false);
    return;
  }
  Debug::Log("ReportAchievementProgress_Internal User is authenticated: " + id);
  // Judged from the last loaded list; before the first load no record is found and the report goes
  // out.
  if (IsAchievementCompleted(id)) return;
  Debug::Log(
      "ReportAchievementProgress_Internal Achievement is not completed, reporting progress: " + id);
  const bool bannerAllowed = ShowDefaultAchievementPopup() && HasDefaultAchievementsBanner();
  // Switched before each report, so a quiet report also turns off a banner that an earlier one had
  // enabled.
  EnableDefaultAchievementsBanner(bannerAllowed && notify);
  SocialPlatform::ReportProgress(
      id, static_cast<double>(progress),
      [this, id, progress, notify, bannerAllowed, onReported = std::move(onReported)](bool result) {
        Debug::Log("ReportAchievementProgress_Internal Achievement progress reported: " + id);
        if (result) {
          NotifyAchievementReported(id);
          // Fetches the list again, as the local record still holds the percentage from before the
          // report.
          LoadAchievements();
          Debug::Log("Social: Successfully reported progress for: " + id);
        } else {
          Debug::LogWarning("Social: Reporting progress for: " + id + " failed!");
        }
        // Asks the caller for its own notification only where the platform banner was not allowed.
        // With notify true and a back-end without a banner the last argument is true; with the
        // banner allowed it is false, which avoids showing two.
        if (onReported) onReported(result, id, progress, notify && !bannerAllowed);
      });
}

void AbstractSocialPlatformManager::ReportScore(std::int64_t score,
                                                const std::string& leaderboardID,
                                                SuccessCallback onSuccess) {
  if (!IsUserAuthenticated()) return;
  SocialPlatform::ReportScore(score, leaderboardID, [onSuccess](bool success) {
    if (onSuccess) onSuccess(success);
    Debug::Log(success ? "Reported score successfully" : "Failed to report score");
  });
}

void AbstractSocialPlatformManager::ShowDefaultAchievementUI() {
  if (IsUserAuthenticated()) SocialPlatform::ShowAchievementsUI();
}

void AbstractSocialPlatformManager::ShowDefaultLeaderboardUI() {
  if (IsUserAuthenticated()) SocialPlatform::ShowLeaderboardUI();
}

void AbstractSocialPlatformManager::ResetAchievementsHandler(bool status) {
  if (!status) {
    Debug::LogWarning("Social: Achievements reset failure!");
    return;
  }
  // Back to the unloaded state rather than an empty list: Achievements() returns null until the
  // next load. A failed reset keeps the list.
  achievements_.reset();
  Debug::Log("Social: Achievements successfully reseted!");
}

EditorAchievement::EditorAchievement(std::string id, double percentCompleted)
    : id_(std::move(id)),
      percentCompleted_(percentCompleted),
      lastReportedDate_(engine::DateTime::Today()) {}

bool EditorSocialPlatformManager::IsUserAuthenticated() const {
  return authenticationState == State::Authenticated;
}

void EditorSocialPlatformManager::Initialize(IAchievementsManager* manager,
                                             const SocialSettings* settings,
                                             SuccessCallback onSuccess) {
  manager_ = manager;
  showDefaultAchievementPopup_ = settings ? settings->showDefaultAchievementsPopup : false;
  if (onSuccess) onSuccess(true);
  // Runs the state change, both events and the load before Initialize returns, so listeners have
  // to subscribe beforehand.
  ProcessAuthentication(true);
}

void EditorSocialPlatformManager::LoadAchievements() {
  PlatformAchievements loaded;
  if (manager_) {
    auto store = engine::SettingsStore::Default();
    for (IAchievement* achievement : manager_->Achievements()) {
      if (!achievement) continue;
      // The stored percentage is keyed by the achievement's id, but the record is built with its
      // report id, because that is what later lookups and reports pass. A missing key counts as 0.
      const float percent = store->GetFloat("Achievement" + achievement->AchievementsId(), 0.f);
      loaded.push_back(
          std::make_shared<EditorAchievement>(achievement->AchievementsReportId(), percent));
    }
  }
  ProcessLoadedAchievements(std::move(loaded));
}

void EditorSocialPlatformManager::ReportAchievementProgress(const std::string& id, float progress,
                                                            bool notify,
                                                            ReportedCallback onReported) {
  auto record = GetAchievement(id);
  if (record) {
    // Replaces the percentage, even with a lower one, in the loaded record only; the settings
    // store is not written here.
    record->SetPercentCompleted(progress);
    NotifyAchievementReported(id);
  }
  if (onReported) onReported(record != nullptr, id, progress, notify);
}

void EditorSocialPlatformManager::ResetAchievements() {
  if (!manager_) return;
  for (IAchievement* achievement : manager_->Achievements())
    if (achievement) achievement->Reset();
}

std::shared_ptr<engine::PluginObject> GPGSSocialPlatformManager::GetPlayGamesPlatformType() {
  return engine::PluginRegistry::Find(kPlayGamesPlatformType);
}

void GPGSSocialPlatformManager::Initialize(IAchievementsManager* manager,
                                           const SocialSettings* settings,
                                           SuccessCallback onSuccess) {
  AbstractSocialPlatformManager::Initialize(manager, settings);
  Debug::Log("GPGS: initialize");
  // Comes before the sign-in step, which at once asks the platform for its user. Without the
  // plug-in, sign-in goes ahead on the platform as it stands.
  if (auto platform = GetPlayGamesPlatformType()) platform->Invoke("Activate");
  AuthenticateUnlessAuthenticated(std::move(onSuccess));
}

bool GameCenterAchievements::HasDefaultAchievementsBanner() const {
  // Game Center shows its own completion banner from iOS 5 on; on older versions the caller is
  // asked to notify instead.
  return QuarnTools::iOSVersion() >= 5;
}

void GameCenterAchievements::Initialize(IAchievementsManager* manager,
                                        const SocialSettings* settings, SuccessCallback onSuccess) {
  manager_ = manager;
  showDefaultAchievementPopup_ = settings ? settings->showDefaultAchievementsPopup : false;
  EnableDefaultAchievementsBanner(showDefaultAchievementPopup_);
  AuthenticateUnlessAuthenticated(std::move(onSuccess));
}

void GameServicesManager::Initialize(IAchievementsManager* manager, const SocialSettings* settings,
                                     SuccessCallback onSuccess) {
  manager_ = manager;
  // The cast also yields null for null settings, so both cases take the fallback. The settings are
  // copied, and later edits to the caller's record have no effect until the next Initialize.
  if (const auto* own = dynamic_cast<const GameServicesSettings*>(settings)) {
    currentSettings = *own;
  } else {
    // Plain settings keep their banner flag; the rest stays at its defaults.
    Debug::LogWarning("GameServicesManager: settings are not game-services settings");
    currentSettings = GameServicesSettings{};
    if (settings)
      currentSettings.showDefaultAchievementsPopup = settings->showDefaultAchievementsPopup;
  }
  showDefaultAchievementPopup_ = currentSettings.showDefaultAchievementsPopup;
  AuthenticateUnlessAuthenticated(std::move(onSuccess));
}

void GameServicesManager::ReportScore(std::int64_t, const std::string& leaderboardID,
                                      SuccessCallback onSuccess) {
  if (IsUserAuthenticated()) {
    pendingScoreReports[leaderboardID] = std::move(onSuccess);
  } else if (onSuccess) {
    onSuccess(false);
  }
}

}  // namespace Quarn
