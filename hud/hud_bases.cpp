// The game's menu and dialog bases are class templates (abstract_menu_singleton.h,
// abstract_dialog.h); this unit checks that both headers stand alone.
#include "hud/abstract_dialog.h"
#include "hud/abstract_menu_singleton.h"
