#include <imgui.h>

#include <cstdint>

#include "devtools/cheats/cheat_pages.h"
#include "engine/core/application.h"
#include "engine/settings/settings_store.h"
#include "foundation/serialization/stash_manager.h"
#include "world/player/local_player.h"
#include "world/time/orlin_time_manager.h"
#include "world/trees/tree_manager.h"
#include "world/trees/tree_record.h"

ORLIN_DEFINE_TYPE(Orlin::DeveloperTools::PlayerConsole, Quarn::AbstractConsole,
                  "Orlin.DeveloperTools.PlayerConsole")

namespace Orlin::DeveloperTools {

using GameLogic::LocalPlayer;

void PlayerConsole::Reflect(engine::ClassBuilder<PlayerConsole>&) {}

void PlayerConsole::AddEcos() const {
  LocalPlayer::Instance().AddEcoPoints(extraEco);
}

void PlayerConsole::GetRich() {
  const auto& tree = GameLogic::TreeManager::Instance().CurrentTree();
  const std::int64_t amount =
      static_cast<std::int64_t>(tree ? tree->TreeLevel() : 0) * 1'000'000'000'000LL;
  LocalPlayer::Instance().AddEcoPoints(static_cast<double>(amount));
}

void PlayerConsole::ClearStash() {
  LocalPlayer::Instance().Shutdown();
  GameLogic::OrlinTimeManager::Instance().ResetAllRDBs();
  Quarn::StashManager::DeleteAll();
  // The wipe is on the disk; what the quit still saves (the player's quit save, the time
  // manager's timers, the managers the reset does not empty) goes to a store without a file and
  // is dropped with it.
  engine::SettingsStore::Default()->WaitUntilWritten();
  engine::SettingsStore::SetDefault(std::make_shared<engine::SettingsStore>());
  engine::Application::Quit();
}

void PlayerConsole::OnGUI() {
  const Quarn::GUIStyle big = CheatStyles::BigButton();
  ImGui::Dummy(ImVec2(0, 50));
  extraEco = Quarn::GUIUtility::IntField("Amount eco: ", extraEco, CheatStyles::FieldLabel(),
                                         CheatStyles::FieldText());
  ImGui::SameLine();
  if (Quarn::GUIUtility::Button("Add ecos", big)) AddEcos();
  ImGui::Dummy(ImVec2(0, 100));
  if (Quarn::GUIUtility::Button("GET RICH", {0, 80, false, 0})) GetRich();
  ImGui::Dummy(ImVec2(0, 100));
  if (Quarn::GUIUtility::Button("Clear Stash", {0, 80, false, 0})) ClearStash();
}

}  // namespace Orlin::DeveloperTools
