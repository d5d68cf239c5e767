#include "ui_framework/menus/menu_manager.h"

namespace Quarn {

void MenuManager::Reflect(engine::ClassBuilder<MenuManager>& builder) {
  (void)builder;
}

}  // namespace Quarn

ORLIN_DEFINE_TYPE(Quarn::MenuManager, Quarn::CachedSceneBehaviour, "Quarn.MenuManager")
