#include "world/trees/seed_planting.h"

#include <algorithm>

#include "backend/hub/backend_manager.h"
#include "hud/hud_gate.h"
#include "ui_framework/menus/menu_manager.h"
#include "ui_framework/menus/splash_screen.h"
#include "world/player/local_player.h"
#include "world/scene/world_input_gate.h"
#include "world/time/orlin_time_manager.h"
#include "world/trees/tree_manager.h"

namespace Orlin::GameLogic::SeedPlanting {

double StartBalance(double initEcoPoints) {
  // A seed planted again after the tree's record was lost keeps what the player had earned.
  return std::max(LocalPlayer::Instance().EcoPoints(), initEcoPoints);
}

bool PlantSeed() {
  TreeManager& trees = TreeManager::Instance();
  const auto& tree = trees.CurrentTree();
  if (!tree || tree->TreeLevel() != 0) return false;
  double start = 0;
  if (auto* hub = Backend::BackendManager::Instance(); hub && hub->GameData().Config())
    start = hub->GameData().Config()->SetupData->InitEcoPoints;
  trees.LevelUpCurrentTree();
  if (tree->TreeLevel() == 0) return false;
  LocalPlayer::Instance().SetEcoPoints(StartBalance(start));
  OrlinTimeManager::Instance().SaveEverything(true);
  // The world is rebuilt for level 1 with the HUD hidden; the rebuilt tree gives it back.
  HudGate::Instance().SetActive(false);
  WorldInputGate::SetInputBlocked(true);
  trees.HandleTreeLevelUpgradedEvent(tree->TreeLevel());
  return true;
}

void OnSeedShown() {
  Quarn::MenuManager* manager = Quarn::MenuManager::Instance();
  Quarn::Menu* menu = manager ? manager->GetMenu(kChooseSeedMenu) : nullptr;
  if (!menu) {
    PlantSeed();
    return;
  }
  // The splash sends a player without a planted tree to the seed choice itself.
  Quarn::Menu* current = manager->CurrentMenu();
  if (menu->IsActiveOrPending() || dynamic_cast<Quarn::SplashScreen*>(current)) return;
  manager->ActivateMenu(menu, nullptr, Quarn::MenuDeactivationType::Deactivate);
}

}  // namespace Orlin::GameLogic::SeedPlanting
