// The presentation framework may include both layers below it.
#include "foundation/core/base.h"
#include "ui_framework/menus/menu.h"
