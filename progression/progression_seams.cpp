#include "progression/progression_seams.h"

#include <algorithm>
#include <utility>

#include "backend/hub/backend_manager.h"
#include "world/managers/progress_managers.h"
#include "world/player/local_player.h"
#include "world/time/orlin_time_manager.h"

namespace Orlin::GameLogic {}  // namespace Orlin::GameLogic
