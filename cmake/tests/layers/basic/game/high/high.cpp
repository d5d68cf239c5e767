// Game code: the engine is below it.
#include "engine/low/low.h"
#include "game/high/high.h"
