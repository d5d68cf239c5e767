// The progression managers the world reports to (badges, locks, tasks, achievements) and the
// daily-login calendar the return dialogs open.
#pragma once

#include "progression/achievements/achievement_manager.h"
#include "progression/dialogs/daily_login_menu.h"
#include "progression/locker/feature_locker_manager.h"
#include "progression/notifiers/notifier_manager.h"
#include "progression/tasks/task_manager.h"
