#include "world/trees/seed_planting.h"

#include "backend/hub/backend_manager.h"
#include "hud/hud_seams.h"
#include "world/player/local_player.h"
#include "world/scene/world_input_gate.h"
#include "world/time/orlin_time_manager.h"
#include "world/trees/tree_manager.h"

namespace Orlin::GameLogic::SeedPlanting {

bool PlantSeed() {
  TreeManager& trees = TreeManager::Instance();
  const auto& tree = trees.CurrentTree();
  if (!tree || tree->TreeLevel() != 0) return false;
  double start = 0;
  if (auto* hub = Backend::BackendManager::Instance(); hub && hub->GameData().Config())
    start = hub->GameData().Config()->SetupData->InitEcoPoints;
  trees.LevelUpCurrentTree();
  if (tree->TreeLevel() == 0) return false;
  LocalPlayer::Instance().SetEcoPoints(start);
  OrlinTimeManager::Instance().SaveEverything(true);
  // The world is rebuilt for level 1 with the HUD hidden; the rebuilt tree gives it back.
  HUD::Instance().SetActive(false);
  WorldInputGate::SetInputBlocked(true);
  trees.HandleTreeLevelUpgradedEvent(tree->TreeLevel());
  return true;
}

void OnSeedShown() {
  PlantSeed();
}

}  // namespace Orlin::GameLogic::SeedPlanting
