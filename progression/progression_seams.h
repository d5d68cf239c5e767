// The progression managers the world reports to (badges, locks, tasks, achievements), and the
// seam of the daily login the return dialogs open before it is built: the name and calls of
// the real class, keeping only what was asked of it (for tests) and showing nothing.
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
