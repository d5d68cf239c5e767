// Engine code that includes a game header.
#include "engine/low/low.h"
#include "game/high/high.h"
#include <vector>
