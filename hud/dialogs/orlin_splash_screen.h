// The game's splash screen: hands over like the framework's splash, except that a player
// without a planted tree (no tree, or a tree at level 0) starts over on the backend's
// achievement data and goes to the seed choice instead of the next menu.
#pragma once

#include "ui_framework/menus/splash_screen.h"

namespace Orlin::GameLogic {

class OrlinSplashScreen : public Quarn::SplashScreen {
 public:
  static constexpr const char* kChooseSeedMenu = "ChooseSeedMenu";

  void FinishSplashScreen() override;

  ORLIN_REFLECT(OrlinSplashScreen);
};

}  // namespace Orlin::GameLogic

ORLIN_DECLARE_TYPE(Orlin::GameLogic::OrlinSplashScreen)
