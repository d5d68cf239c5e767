// Framework code naming headers by their path from its own folder.
#include "relative.h"
#include "../quoted/quoted.h"
#include "../../game/high/high.h"
