/*
 * Keeps achievement progress in local entries and exchanges it with one social platform manager,
 * chosen in Initialize. A report changes the local entry first and then goes to the platform; the
 * reply records whether the report is still owed and sends an AchievementEvent. In the other
 * direction, the handlers subscribed in Initialize copy platform progress into the entries.
 * Entries carry two ids: their own for callers and events, and a report id for the platform. The
 * manager pointer is null before Initialize, after disposal and when no platform is found, and
 * local progress can still be read and changed then.
 */
#include "platform/social/abstract_achievements_manager.h"

#include <utility>

#include "engine/core/application.h"
#include "engine/core/log.h"
#include "foundation/events/event_system.h"
#include "foundation/events/game_events.h"
#include "platform/social/abstract_social_platform_manager.h"
#include "platform/social/social_platform.h"

namespace Quarn {

using engine::Debug;

namespace {

// The callback captures the parameters by reference, so it must run before this function returns.
void SendAchievementEvent(const std::string& id, bool completed, bool notify) {
  EventSystemExtensions::SendEvent<AchievementEvent>(EventSystem::Instance(),
                                                     [&](AchievementEvent& event) {
                                                       event.AchievementId = id;
                                                       event.Completed = completed;
                                                       event.ShouldDisplayNotification = notify;
                                                     });
}

}  // namespace

AchievementsManagerCore::AchievementsManagerCore()
    : currentSettings(std::make_shared<SocialSettings>()) {}

AchievementsManagerCore::~AchievementsManagerCore() {
  DisposeSocialManager();
}

// Without a manager the answer is false, so callers need no separate check.
bool AchievementsManagerCore::IsAuthenticated() const {
  return socialManagerInstance && socialManagerInstance->IsUserAuthenticated();
}

std::vector<std::string> AchievementsManagerCore::Leaderboards() const {
  std::vector<std::string> ids;
  for (const Leaderboard& board : leaderBoards) ids.push_back(board.Id());
  return ids;
}

// The pointers stay owned by `achievements`, and a null entry is passed on as null, so the
// positions match that list.
std::vector<IAchievement*> AchievementsManagerCore::Achievements() const {
  std::vector<IAchievement*> list;
  for (const auto& entry : achievements) list.push_back(entry.get());
  return list;
}

// Takes the entry's own id, not its report id. Null entries are skipped and an unknown id gives
// null, which callers must check.
SerializedAchievement* AchievementsManagerCore::Find(const std::string& id) const {
  for (const auto& entry : achievements)
    if (entry && entry->AchievementsId() == id) return entry.get();
  return nullptr;
}

bool AchievementsManagerCore::HasUnlockedAchievement(const std::string& achievementId) const {
  const SerializedAchievement* entry = Find(achievementId);
  return entry && entry->Progress() >= 100.f;
}

// Null entries are skipped before the predicate is called, so it can take a reference. The first
// match in list order is returned.
IAchievement* AchievementsManagerCore::GetAchievement(
    const std::function<bool(const IAchievement&)>& predicate) const {
  for (const auto& entry : achievements)
    if (entry && predicate(*entry)) return entry.get();
  return nullptr;
}

void AchievementsManagerCore::ReportAchievement(const std::string& id, float percentCompleted,
                                                bool displayNotification) {
  SerializedAchievement* entry = Find(id);
  // An unknown id or unchanged progress ends here, so repeating the same value sends nothing to
  // the platform. A lower value is different and does go through.
  if (!entry || entry->Progress() == percentCompleted) return;
  // Stored before the manager is checked, so progress made without a platform is kept in the
  // entry.
  entry->SetProgress(percentCompleted);
  if (!socialManagerInstance) return;
  SendReport(*entry, percentCompleted, displayNotification);
}

// Uses the manager unchecked, so callers must first make sure that it exists.
void AchievementsManagerCore::SendReport(SerializedAchievement& entry, float percentCompleted,
                                         bool notify) {
  const std::string reportId = GetAchievementsIdForReport(entry);
  // Copied for the callback, which may run after `entry` is gone. The callback looks the entry up
  // again by this id and stops if it is no longer there.
  const std::string id = entry.AchievementsId();
  Debug::Log("ReportAchievement - Reporting achievement to social manager: " + id);
  socialManagerInstance->ReportAchievementProgress(
      reportId, percentCompleted, notify,
      [this, id](bool success, const std::string&, float, bool notifyCaller) {
        SerializedAchievement* reported = Find(id);
        if (!reported) return;
        // A failed report leaves the entry marked as owed, which HandleAchievementsLoaded uses to
        // protect its progress.
        reported->SetIsReportPending(!success);
        if (success) OnAchievementReported(id, reported->Progress(), notifyCaller);
        // Sent after a failure too. Completion comes from the entry's progress at the time of the
        // reply, not from the percentage that was sent, so a change made in between is reflected.
        SendAchievementEvent(id, reported->Progress() == 100.f, notifyCaller);
      });
}

void AchievementsManagerCore::CheckPendingAchievements() {
  if (!socialManagerInstance) return;
  for (const auto& entry : achievements) {
    if (!entry || !entry->IsReportPending() || HasUnlockedAchievement(entry->AchievementsId()))
      continue;
    // No notification is asked for, since this repeats an earlier report and is not a new gain.
    SendReport(*entry, entry->Progress(), false);
  }
}

void AchievementsManagerCore::StartUp() {
  if (!loginOnAwake) return;
  // The callback ignores the login result, so both checks run whether it reports success or
  // failure, with the pending reports first.
  Initialize([this](bool) {
    CheckPendingAchievements();
    CheckAllAchievements(false);
  });
}

void AchievementsManagerCore::Initialize(SuccessCallback onSuccess) {
  // An existing manager is only asked to authenticate. Creating another or subscribing again would
  // make the handlers run more than once for an event.
  if (socialManagerInstance) {
    Authenticate(std::move(onSuccess));
    return;
  }
  Debug::Log("AchievementsManager.Initialize");
  // Tested before the platform, so the editor gets its own manager even where a social platform is
  // present.
  if (engine::Application::IsEditor()) {
    Debug::Log("AchievementsManager: selecting editor");
    socialManagerInstance = std::make_unique<EditorSocialPlatformManager>();
  } else if (SocialPlatform::IsPresent()) {
    Debug::Log("AchievementsManager: selecting GPGS");
    socialManagerInstance = std::make_unique<GPGSSocialPlatformManager>();
  } else {
    Debug::Log("AchievementsManager: selecting NONE");
    RaiseAuthenticationFailed();
    return;
  }
  ISocialManager& social = *socialManagerInstance;
  // The handlers are added before social.Initialize, because an event raised during that call
  // would otherwise find no listener.
  social.OnAuthenticated().Add(this, &AchievementsManagerCore::HandleAuthenticated);
  social.OnAuthenticationFailed().Add(this, &AchievementsManagerCore::HandleAuthentcationFailed);
  social.OnAchievementsLoaded().Add(this, &AchievementsManagerCore::HandleAchievementsLoaded);
  social.OnAchievementReported().Add(this, &AchievementsManagerCore::HandleAchievementReported);
  Debug::Log("AchievementsManager: SocialManager.Initialize");
  social.Initialize(this, currentSettings.get(), std::move(onSuccess));
}

void AchievementsManagerCore::Authenticate(SuccessCallback onSuccess) {
  Debug::LogWarning("AchievementsManager: Authenticate");
  if (socialManagerInstance && !socialManagerInstance->IsUserAuthenticated()) {
    socialManagerInstance->Authenticate(std::move(onSuccess));
  } else if (onSuccess) {
    onSuccess(false);
  }
}

void AchievementsManagerCore::ReportScore(std::int64_t score, const std::string& leaderboardID,
                                          SuccessCallback onSuccess) {
  Debug::Log("ReportScore: " + std::to_string(score) + ": " + leaderboardID);
  if (socialManagerInstance)
    socialManagerInstance->ReportScore(score, leaderboardID, std::move(onSuccess));
}

const Leaderboard* AchievementsManagerCore::GetLeaderBoard(const std::string& leaderboardId) const {
  for (const Leaderboard& board : leaderBoards)
    if (board.id == leaderboardId) return &board;
  return nullptr;
}

// `show` selects which overlay method to call, so the three public methods share one login rule. A
// signed-in user, or authenticate = false, shows it at once; otherwise it is shown only after a
// successful login.
void AchievementsManagerCore::ShowOverlay(bool authenticate, void (ISocialManager::*show)()) {
  if (!socialManagerInstance) return;
  if (socialManagerInstance->IsUserAuthenticated() || !authenticate) {
    (socialManagerInstance.get()->*show)();
    return;
  }
  socialManagerInstance->Initialize(this, currentSettings.get(), [this, show](bool success) {
    // The manager is checked again because it may have been disposed while the login was running.
    if (success && socialManagerInstance) (socialManagerInstance.get()->*show)();
  });
}

void AchievementsManagerCore::ShowDefaultAchievementsOverlay(bool authenticate) {
  ShowOverlay(authenticate, &ISocialManager::ShowDefaultAchievementUI);
}

void AchievementsManagerCore::ShowDefaultLeaderboardsOverlay(bool authenticate) {
  ShowOverlay(authenticate, &ISocialManager::ShowDefaultLeaderboardUI);
}

void AchievementsManagerCore::ShowDefaultChallengesOverlay(bool authenticate) {
  ShowOverlay(authenticate, &ISocialManager::ShowDefaultChallengesUI);
}

// The local entries are reset even when there is no manager to pass the request to.
void AchievementsManagerCore::ResetAchievements() {
  if (socialManagerInstance) socialManagerInstance->ResetAchievements();
  for (const auto& entry : achievements)
    if (entry) entry->Reset();
}

// Receives the platform's report id, so it compares AchievementsReportId and cannot use Find.
// Progress changes only when both a local entry and a platform record exist.
void AchievementsManagerCore::HandleAchievementReported(const std::string& achievementReportId) {
  if (!socialManagerInstance) return;
  SerializedAchievement* entry = nullptr;
  for (const auto& candidate : achievements)
    if (candidate && candidate->AchievementsReportId() == achievementReportId)
      entry = candidate.get();
  auto record = socialManagerInstance->GetAchievement(achievementReportId);
  if (entry && record) entry->SetProgress(static_cast<float>(record->percentCompleted()));
}

void AchievementsManagerCore::HandleAchievementsLoaded() {
  if (!socialManagerInstance || !socialManagerInstance->Achievements()) return;
  // Works on a copy, because the events sent inside the loop run other code that could change the
  // manager's list.
  const PlatformAchievements loaded = *socialManagerInstance->Achievements();
  for (const auto& record : loaded) {
    if (!record) continue;
    for (const auto& entry : achievements) {
      if (!entry || entry->AchievementsReportId() != record->id()) continue;
      // Progress still owed to the platform is kept until the platform has it.
      const auto platform = static_cast<float>(record->percentCompleted());
      // With a report pending and 60 stored locally, a platform value of 40 is ignored and 80 is
      // taken. With none pending the platform's value is taken even when it is lower.
      if (!entry->IsReportPending() || platform >= entry->Progress()) entry->SetProgress(platform);
      // Sent for each matched record, changed or not, so listeners learn the loaded state; the
      // false keeps it from asking for a notification.
      SendAchievementEvent(entry->AchievementsId(), entry->Progress() == 100.f, false);
      break;
    }
  }
}

// Dispose runs while the manager is still held, and the pointer is cleared after it. A second
// call, such as the destructor's, then does nothing, and Initialize can create a new manager.
void AchievementsManagerCore::DisposeSocialManager() {
  if (!socialManagerInstance) return;
  socialManagerInstance->Dispose();
  socialManagerInstance.reset();
}

}  // namespace Quarn
