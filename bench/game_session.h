// The game's benchmarks share the program on a fresh data folder: the shipped content, the
// consent given, stepped by hand on manual clocks, as on a phone (touches, no mouse).
#pragma once

#include <filesystem>
#include <fstream>
#include <string>

#include "app/startup/game_program.h"
#include "backend/gamedata/game_data_enums.h"
#include "engine/core/event.h"
#include "engine/core/scene_node.h"
#include "engine/input/input.h"
#include "engine/render/screen.h"
#include "engine/runtime/culture.h"
#include "engine/settings/settings_store.h"
#include "engine/testing/headless_app.h"
#include "engine/testing/temp_folder.h"
#include "engine/testing/ui_driver.h"
#include "engine/ui/events/event_data.h"
#include "hud/hud_gate.h"
#include "hud/privacy_dialogue.h"
#include "ui_framework/menus/menu.h"
#include "ui_framework/menus/menu_manager.h"
#include "world/player/local_player.h"
#include "world/scene/world_input_gate.h"
#include "world/sockets/item_placement.h"
#include "world/trees/socket_record.h"
#include "world/trees/tree_controller.h"
#include "world/trees/tree_manager.h"

namespace orlin::bench {

namespace fs = std::filesystem;
using Orlin::GameLogic::TreeManager;

inline const fs::path kContent = ORLIN_CONTENT_DIR;

// A fresh data folder under the temporary directory, removed at the end.
class DataFolder : public engine::testing::TempFolder {
 public:
  DataFolder() : TempFolder("orlin-bench-") {}
};

// The program on a data folder with the consent given, stepped by hand.
class GameSession {
 public:
  // `consent`: the privacy consent given (else the start waits on its dialogue). `simulated`: the
  // files synced once at the end, as the program's simulated runs do, instead of at every save.
  explicit GameSession(const fs::path& data, bool consent = true, bool simulated = false)
      : program_({kContent, data, &engine::CultureInfo::Get("en-US"), ORLIN_VERSION,
                  /*syncEachSave=*/!simulated}) {
    engine::Screen::SetResolution(540, 960);
    // A phone: touches, no mouse (whose pointer the UI would otherwise follow every frame).
    engine::Input::SetTouchSupported(true);
    ok_ = program_.Open();
    if (!ok_) return;
    if (consent)
      engine::SettingsStore::Default()->SetInt(Orlin::GameLogic::PrivacyDialogue::kAgreedFlag, 1);
    ok_ = program_.Start();
  }
  ~GameSession() {
    program_.Close();
    engine::Screen::Reset();
    engine::Input::SetTouchSupported(false);
  }

  // The world takes input: the tree is built, no splash or other menu is up, the HUD and input
  // are given back.
  static bool Playable() {
    const Quarn::MenuManager* menus = Quarn::MenuManager::Instance();
    const Quarn::Menu* menu = menus ? menus->CurrentMenu() : nullptr;
    const engine::SceneNode* splash = engine::UiDriver::Find(kSplash);
    return TreeManager::Instance().CurrentTreeController() != nullptr &&
           !(splash && splash->ActiveInHierarchy()) && (!menu || menu->Name() == "HUD") &&
           Orlin::GameLogic::HudGate::Instance().IsActive() &&
           !Orlin::GameLogic::WorldInputGate::IsInputBlocked();
  }
  // Steps until the world takes input, planting the seed when the seed choice shows; false when
  // it did not within `frames`.
  bool RunToPlayable(double delta = 1.0 / 60, int frames = 5000) {
    for (int i = 0; ok_ && i < frames && !Playable(); ++i) {
      const engine::SceneNode* seeds = engine::UiDriver::Find(kSeedChoice);
      if (i % 10 == 0 && seeds && seeds->ActiveInHierarchy()) driver_.Tap(kSeedTile);
      app.Step(1, delta);
    }
    return ok_ && Playable();
  }
  // The current tree at `level`, its world rebuilt, watered above its perfect mark.
  bool SetLevel(int level) {
    TreeManager& trees = TreeManager::Instance();
    if (!RunToPlayable()) return false;
    bool rebuilt = false;
    const engine::EventHandle changed =
        trees.OnCurrentTreeChanged.Add([&](Orlin::GameLogic::TreeController*) { rebuilt = true; });
    trees.CurrentTree()->SetTreeLevel(level);
    trees.HandleTreeLevelUpgradedEvent(level);
    for (int i = 0; i < 600 && !(rebuilt && Playable()); ++i) app.Step();
    trees.OnCurrentTreeChanged.Remove(changed);
    if (!rebuilt || !Playable()) return false;
    Water();
    app.Step(120);  // the camera's glide and the counters settle
    return trees.CurrentTree()->TreeLevel() == level;
  }
  // Items in the first two sockets (a dandelion in front, a burrow at the left root), each with
  // its first visitor.
  bool PlaceTwoItems() {
    using Orlin::GameData::ItemEnum;
    using Placement = Orlin::GameLogic::ItemPlacement;
    Orlin::GameLogic::LocalPlayer::Instance().SetEcoPoints(10000);
    if (Placement::PlaceItem("GroundFront", ItemEnum::ItemSort::Dandelion) !=
            Placement::Result::Placed ||
        Placement::PlaceItem("RootLeft", ItemEnum::ItemSort::Burrow) != Placement::Result::Placed)
      return false;
    const auto visited = [] {
      int visitors = 0;
      for (const auto& socket : TreeManager::Instance().CurrentTree()->Sockets()->ToArray()) {
        const auto* nodes = TreeManager::Instance().SpawnedNodesOf(socket.get());
        if (nodes && nodes->animalObject) ++visitors;
      }
      return visitors;
    };
    for (int i = 0; i < 600 && visited() < 2; ++i) app.Step();
    return visited() == 2;
  }
  // Taps the tree until its water is above the perfect mark.
  static void Water() {
    auto* tree = TreeManager::Instance().CurrentTreeController();
    engine::PointerEventData tap(nullptr);
    for (int i = 0; i < 40; ++i) tree->HandleClickEvent(tap);
  }

  engine::HeadlessApp app;
  orlin::GameProgram program_;

 private:
  static constexpr const char* kSplash = "Canvas/SafeArea/Menus/OrlinSplashScreen";
  static constexpr const char* kSeedChoice = "Canvas/SafeArea/Menus/ChooseSeedMenu";
  static constexpr const char* kSeedTile =
      "Canvas/SafeArea/Menus/ChooseSeedMenu/Seeds/Content/Seed_1";
  engine::UiDriver driver_{app};
  bool ok_ = false;
};

// A line of /proc/self/status ("VmRSS", "VmHWM": the resident memory now and at its peak) in MB.
inline double ProcStatusMegabytes(const std::string& key) {
  std::ifstream status("/proc/self/status");
  std::string line;
  while (std::getline(status, line))
    if (line.rfind(key + ":", 0) == 0) return std::stod(line.substr(key.size() + 1)) / 1024.0;
  return 0;
}

}  // namespace orlin::bench
