/*
 * Draws a cheat page that restarts the tree manager, levels the current tree up once, or levels it
 * up to a number typed into a field. Both ways of levelling go through one helper, so each step
 * also advances the matching task. The typed number lives in desiredTreeLevel and is clamped on
 * each pass before the button beside it can use it.
 */
#include <imgui.h>

#include <algorithm>

#include "devtools/cheats/cheat_pages.h"
#include "progression/tasks/task_manager.h"
#include "world/audio/orlin_audio_manager.h"
#include "world/trees/tree_manager.h"
#include "world/trees/tree_record.h"

ORLIN_DEFINE_TYPE(Orlin::DeveloperTools::TreeConsole, Quarn::AbstractConsole,
                  "Orlin.DeveloperTools.TreeConsole")

namespace Orlin::DeveloperTools {

using GameLogic::TreeManager;

namespace {

// One level up as the tree-upgrade menu's completion does it, with its task step.
void LevelUpOnce() {
  TreeManager& trees = TreeManager::Instance();
  trees.LevelUpCurrentTree();
  // Read after the level-up, so the event carries the level the tree has now.
  if (const auto& tree = trees.CurrentTree()) trees.HandleTreeLevelUpgradedEvent(tree->TreeLevel());
  GameLogic::TaskManager::Instance().ProgressTask(GameData::TaskEnum::TaskType::IncreaseTreeLevel,
                                                  1);
}

}  // namespace

void TreeConsole::Reflect(engine::ClassBuilder<TreeConsole>&) {}

void TreeConsole::RestartTreeManager() {
  TreeManager::Instance().ShutDown();
  TreeManager::Instance().Initialize();
}

void TreeConsole::LevelUp() const {
  LevelUpOnce();
  if (Audio::OrlinAudioManager* audio = Audio::OrlinAudioManager::Instance())
    audio->PlaySoundEffect(upgradeTreeSfx);
}

void TreeConsole::ClampDesiredLevel() {
  const auto& tree = TreeManager::Instance().CurrentTree();
  const int steps =
      tree && tree->Settings() ? static_cast<int>(tree->Settings()->TreeUpdateSteps.size()) : 0;
  // With 10 update steps the range is 0 to 9. With no tree, settings or steps the inner maximum
  // turns -1 into 0, because std::clamp needs a low bound no higher than the high one.
  desiredTreeLevel = std::clamp(desiredTreeLevel, 0, std::max(steps - 1, 0));
}

void TreeConsole::UpgradeTreeToLevel() const {
  const auto& tree = TreeManager::Instance().CurrentTree();
  if (!tree) return;
  // From level 3 to a desired 7 this gives 4 steps. A desired level at or below the current one
  // gives zero or less, so the loop does not run and the tree is never lowered.
  const int levels = desiredTreeLevel - tree->TreeLevel();
  for (int i = 0; i < levels; ++i) LevelUpOnce();
}

void TreeConsole::OnGUI() {
  if (ImGui::Button("Restart Tree Manager")) RestartTreeManager();
  if (ImGui::Button("Level up")) LevelUp();
  desiredTreeLevel =
      Quarn::GUIUtility::IntField("Desired Tree Level: ", desiredTreeLevel,
                                  CheatStyles::FieldLabel(), CheatStyles::FieldText());
  ClampDesiredLevel();
  ImGui::SameLine();
  if (Quarn::GUIUtility::Button("Upgrade Tree To Level", CheatStyles::BigButton()))
    UpgradeTreeToLevel();
}

}  // namespace Orlin::DeveloperTools
