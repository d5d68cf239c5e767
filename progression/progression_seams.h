// Seams of the progression managers and dialogs the local player and the time manager call
// before progression is built: the names and calls of the real classes, keeping only what was
// asked of them (for tests) and showing nothing. Each is replaced by the real class later.
#pragma once

#include <string>
#include <vector>

#include "backend/gamedata/game_data_enums.h"
#include "engine/core/event.h"
#include "foundation/core/abstract_singleton.h"

namespace Orlin::GameLogic {

// Registry of "new" badges (seam): keeps the badges in memory, one per class and target id,
// and announces each class that gains or loses badges. Badge classes are named by text
// ("TaskNotifier", "AnimalNotifier", ...).
class NotifierManager : public Quarn::AbstractSingleton<NotifierManager> {
 public:
  struct Registration {
    std::string notifierClass;
    std::string targetId;
    GameData::AnimalEnum::AnimalType animalType;
    int itemType;
  };
  static constexpr const char* DAILY_SHOP_VISIT_NOTIFIER_ID = "daily_shop_visit_notifier";

  // The class of the badge added or removed.
  engine::Event<const std::string&> NotifierRegistered;
  engine::Event<const std::string&> NotifierReleased;

  void Initialize() { isInitialized = true; }
  void Shutdown() { isInitialized = false; }
  bool IsInitialized() const { return isInitialized; }
  // Adds the badge unless one of that class and target id exists; raises NotifierRegistered.
  void RegisterNotifier(std::string notifierClass, std::string targetId,
                        GameData::AnimalEnum::AnimalType animalType, int itemType);
  // Removes that badge when it exists; raises NotifierReleased.
  void ReleaseNotifier(const std::string& notifierClass, const std::string& targetId);
  bool HasNotifiersOfType(const std::string& notifierClass) const;
  const std::vector<Registration>& Registrations() const { return registrations_; }

 private:
  friend class Quarn::AbstractSingleton<NotifierManager>;
  NotifierManager() = default;
  bool isInitialized = false;
  std::vector<Registration> registrations_;
};

// Achievement progress (seam): counts what was tracked.
class AchievementManager : public Quarn::AbstractSingleton<AchievementManager> {
 public:
  void Initialize() { ++initializeCalls; }
  void Track(GameData::AchievementType type, int target, double amount);
  void TrackLevel(GameData::AchievementType type, int target, int level);
  int initializeCalls = 0;
  double trackedCollect = 0;  // sum of the Collect amounts tracked

 private:
  friend class Quarn::AbstractSingleton<AchievementManager>;
  AchievementManager() = default;
};

// Task progress (seam).
class TaskManager : public Quarn::AbstractSingleton<TaskManager> {
 public:
  void Initialize() { ++initializeCalls; }
  void ProgressTask(GameData::TaskEnum::TaskType type, double amount);
  int initializeCalls = 0;
  double progressedCollectEP = 0;

 private:
  friend class Quarn::AbstractSingleton<TaskManager>;
  TaskManager() = default;
};

// Which features are unlocked (seam): a feature unlocks at the first item placement.
enum class FeatureLockType : int { TREE_LEVEL = 0, ITEM_PLACED = 1 };

class FeatureLockerManager : public Quarn::AbstractSingleton<FeatureLockerManager> {
 public:
  // Raised once in a player's life, at the first item placement.
  engine::Event<> OnItemPlacedFeaturesUnlocked;

  bool IsFeatureUnlocked(FeatureLockType type) const;
  // Every placement of an item: the first one marks the player record and unlocks.
  void HandleItemPlacedEvent();

 private:
  friend class Quarn::AbstractSingleton<FeatureLockerManager>;
  FeatureLockerManager() = default;
};

// The offline-score dialog (seam): decides whether it may show as the dialog will, and keeps
// the amount it was offered instead of showing it.
class OfflineScoreDialogue : public Quarn::AbstractSingleton<OfflineScoreDialogue> {
 public:
  // No rewarded video from this dialog, the current tree above level 0 and more than the
  // configured away time since the player left.
  bool CanBeShown() const;
  void Show() { ++shownCount; }
  double OfflineGeneratedPoints() const { return offlineGeneratedPoints; }
  void SetOfflineGeneratedPoints(double points) { offlineGeneratedPoints = points; }
  bool IsWatchingAd() const { return isWatchingAd; }

  int shownCount = 0;

 private:
  friend class Quarn::AbstractSingleton<OfflineScoreDialogue>;
  OfflineScoreDialogue() = default;
  double offlineGeneratedPoints = 0;
  bool isWatchingAd = false;
};

// The daily login (seam): not due until it is built (or a test says so).
class DailyLoginMenu : public Quarn::AbstractSingleton<DailyLoginMenu> {
 public:
  bool NeedToShowUp() const { return needToShowUp; }
  bool needToShowUp = false;
  void Show() { ++shownCount; }
  int shownCount = 0;

 private:
  friend class Quarn::AbstractSingleton<DailyLoginMenu>;
  DailyLoginMenu() = default;
};

}  // namespace Orlin::GameLogic
