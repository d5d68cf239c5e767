// Framework code naming a game header from the include folder.
#include "framework/quoted/quoted.h"
#include "game/high/high.h"
