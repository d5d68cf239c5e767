// Platform code that includes ui_framework.
#include "platform/audio/sound.h"
#include <ui_framework/menus/menu.h>
