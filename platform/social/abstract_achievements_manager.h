// The base of a game's achievements manager: the achievement definitions and leaderboards from
// scene data, each achievement's progress in the persistent settings store, reports and scores
// through a social platform manager, the local progress kept in step with the platform's, and
// an AchievementEvent on the bus for every answered report and every loaded state.
//
// The back-end: the editor simulation in the editor; elsewhere the store's games service when
// the platform's social plug-in is present; else none, and reports only store the progress.
// A report the platform did not take stays pending and is sent again at the next start.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/event.h"
#include "foundation/core/scene_behaviour_singleton.h"
#include "platform/social/serialized_achievement.h"
#include "platform/social/social_interfaces.h"

namespace Quarn {

// Everything but the singleton: shared by every game's manager class.
class AchievementsManagerCore : public IAchievementsManager {
 public:
  AchievementsManagerCore();
  ~AchievementsManagerCore() override;

  // Scene data.
  std::vector<std::shared_ptr<SerializedAchievement>> achievements;  // entries may be empty
  bool loginOnAwake = true;
  GameCenterSettings gameCenterSettings;
  GameCircleSettings gameCircleSettings;
  GameServicesSettings gameServicesSettings;
  std::vector<Leaderboard> leaderBoards;

  bool HasBeenInitialized() const { return socialManagerInstance != nullptr; }
  ISocialManager* SocialManager() const { return socialManagerInstance.get(); }
  bool IsAuthenticated() const;
  // The leaderboards' ids, a new list on every read.
  std::vector<std::string> Leaderboards() const;
  bool LoginOnAwake() const { return loginOnAwake; }

  std::vector<IAchievement*> Achievements() const override;
  bool HasUnlockedAchievement(const std::string& achievementId) const override;
  IAchievement* GetAchievement(
      const std::function<bool(const IAchievement&)>& predicate) const override;
  void ReportAchievement(const std::string& id, float percentCompleted,
                         bool displayNotification = true) override;

  virtual void Initialize(SuccessCallback onSuccess = nullptr);
  void Authenticate(SuccessCallback onSuccess = nullptr);
  void ReportScore(std::int64_t score, const std::string& leaderboardID,
                   SuccessCallback onSuccess = nullptr);
  const Leaderboard* GetLeaderBoard(const std::string& leaderboardId) const;

  void ShowDefaultAchievementsOverlay(bool authenticate = false);
  void ShowDefaultLeaderboardsOverlay(bool authenticate = false);
  void ShowDefaultChallengesOverlay(bool authenticate = false);

  virtual void ResetAchievements();
  void CheckPendingAchievements();
  virtual void CheckAllAchievements(bool /*notify*/ = true) {}

 protected:
  virtual std::string GetAchievementsIdForReport(const IAchievement& achievement) const {
    return achievement.AchievementsReportId();
  }
  virtual void OnAchievementReported(const std::string& /*id*/, float /*percentCompleted*/,
                                     bool /*displayed*/) {}
  // The class-wide events of the game's manager class.
  virtual void RaiseAuthenticated() = 0;
  virtual void RaiseAuthenticationFailed() = 0;

  // What the start hook runs.
  void StartUp();
  void DisposeSocialManager();

  std::unique_ptr<ISocialManager> socialManagerInstance;
  std::shared_ptr<SocialSettings> currentSettings;

 private:
  SerializedAchievement* Find(const std::string& id) const;
  // Sends the stored report to the back-end and handles its answer.
  void SendReport(SerializedAchievement& entry, float percentCompleted, bool notify);
  void ShowOverlay(bool authenticate, void (ISocialManager::*show)());

  void HandleAuthenticated() { RaiseAuthenticated(); }
  void HandleAuthentcationFailed() { RaiseAuthenticationFailed(); }
  void HandleAchievementsLoaded();
  void HandleAchievementReported(const std::string& achievementReportId);
};

template <class T>
class AbstractAchievementsManager : public SceneBehaviourSingleton<T>,
                                    public AchievementsManagerCore {
 public:
  static engine::Event<>& OnAuthenticated() {
    static engine::Event<> event;
    return event;
  }
  static engine::Event<>& OnAuthenticationFailed() {
    static engine::Event<> event;
    return event;
  }

 protected:
  void OnStart() override {
    SceneBehaviourSingleton<T>::OnStart();
    StartUp();
  }
  void OnInitialized() override {
    SceneBehaviourSingleton<T>::OnInitialized();
    DisposeSocialManager();
  }
  void OnShutdown() override {
    SceneBehaviourSingleton<T>::OnShutdown();
    DisposeSocialManager();
  }
  void RaiseAuthenticated() override { OnAuthenticated().Invoke(); }
  void RaiseAuthenticationFailed() override { OnAuthenticationFailed().Invoke(); }
};

}  // namespace Quarn
