// Framework code naming a game header through a framework folder.
#include <framework/dotdot/../quoted/quoted.h>
#include "framework/../game/high/high.h"
