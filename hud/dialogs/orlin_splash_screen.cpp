/*
 * Chooses what follows the splash and activates it by name. The wait is stopped first, then the
 * cases are tried in order: a further splash, no target menu, no planted tree, and last the
 * ordinary next menu.
 */
#include "hud/dialogs/orlin_splash_screen.h"

#include "backend/hub/backend_manager.h"
#include "engine/core/log.h"
#include "ui_framework/menus/menu_manager.h"
#include "world/trees/seed_planting.h"
#include "world/trees/tree_manager.h"

ORLIN_CLASS(Orlin::GameLogic::OrlinSplashScreen, "Orlin.GameLogic.OrlinSplashScreen")

namespace Orlin::GameLogic {

void OrlinSplashScreen::Reflect(engine::ClassBuilder<OrlinSplashScreen>&) {}

void OrlinSplashScreen::FinishSplashScreen() {
  StopSplashWait();
  Quarn::MenuManager* manager = Quarn::MenuManager::Instance();
  // Without a menu manager this does nothing, while the achievement reset and the planting below
  // still run.
  const auto activate = [manager](const std::string& name) {
    if (manager) manager->ActivateMenu(name, nullptr, Quarn::MenuDeactivationType::Deactivate);
  };
  // Returning here skips the tree check, so a further splash resets no achievement data and plants
  // nothing.
  if (nextSplash && nextSplash->ShouldDisplaySplash()) {
    activate(nextSplash->Name());
    return;
  }
  if (!nextMenu) {
    engine::Debug::LogWarning("SplashScreen: no target menu defined! Splash screen won't close",
                              this);
    return;
  }
  const auto& tree = TreeManager::Instance().CurrentTree();
  if (!tree || tree->TreeLevel() == 0) {
    if (auto* hub = Backend::BackendManager::Instance()) hub->User().ResetAchievementUserData();
    // Until the scene has a seed choice menu the seed is planted here and play goes on.
    if (manager && manager->GetMenu(kChooseSeedMenu)) {
      activate(kChooseSeedMenu);
      return;
    }
    // After planting, control falls through to the next menu.
    SeedPlanting::PlantSeed();
  }
  activate(nextMenu->Name());
}

}  // namespace Orlin::GameLogic
