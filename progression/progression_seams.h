// The progression managers the world reports to (badges, locks, tasks, achievements), and seams
// of the two return dialogs the local player calls before they are built: the names and calls
// of the real classes, keeping only what was asked of them (for tests) and showing nothing.
#pragma once

#include <string>
#include <vector>

#include "backend/gamedata/game_data_enums.h"
#include "engine/core/event.h"
#include "foundation/core/abstract_singleton.h"
#include "progression/achievements/achievement_manager.h"
#include "progression/locker/feature_locker_manager.h"
#include "progression/notifiers/notifier_manager.h"
#include "progression/tasks/task_manager.h"

namespace Orlin::GameLogic {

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
