// Foundation code that includes platform.
#include "foundation/core/base.h"
#include "../../platform/audio/sound.h"
