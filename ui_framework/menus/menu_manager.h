// The menu registry of the presentation framework: every menu and modal dialog lives on scene
// nodes below its node. Only the singleton itself is here so far; the menus join it later.
#pragma once

#include "foundation/core/scene_behaviour_singleton.h"

namespace Quarn {

class MenuManager : public SceneBehaviourSingleton<MenuManager> {
 public:
  MenuManager() = default;

  ORLIN_REFLECT(MenuManager);
};

}  // namespace Quarn

ORLIN_DECLARE_TYPE(Quarn::MenuManager)
